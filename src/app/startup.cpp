#include "app/startup.h"

#include "app/completelogin.h"
#include "app/displaymodefile.h"
#include "app/displayswitch.h"
#include "app/formmain.h"
#include "core/runstate.h"
#include "platform/autostart.h"
#include "platform/prompter.h"
#include "text/textfile.h"
#include "users/frmlogin.h"
#include "users/usernames.h"
#include "users/userstore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace {
const auto kDefaultUser = u"乖宝贝";
}

Startup::Switch Startup::switchOf(const QString &argument)
{
    if (argument == u"/h")
        return Switch::Hidden;
    if (argument == u"-k")
        return Switch::AutoLogin;
    return Switch::None;
}

QString Startup::argumentString(const QStringList &arguments)
{
    return arguments.mid(1).join(u' ');
}

Startup::Startup(RunState &state, Services services, QString programFolder, QString argument,
                 int overlayMs, QObject *parent)
    : QObject(parent), m_state(state), m_services(services),
      m_programFolder(std::move(programFolder)), m_argument(std::move(argument)),
      m_overlayMs(overlayMs < 0 ? frmLogin::kOverlayMs : overlayMs)
{
}

Startup::~Startup()
{
    delete m_login;
    delete m_main;
}

frmLogin *Startup::loginWindow() const
{
    return m_login;
}

formmain *Startup::mainWindow() const
{
    return m_main;
}

void Startup::begin()
{
    m_login = new frmLogin(m_state, *m_services.prompter, m_programFolder, m_overlayMs);
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_login, &frmLogin::overlayFinished, this, &Startup::completeStartup);
    connect(m_login, &frmLogin::loggedIn, this, &Startup::CompleteLogin);
    connect(m_login, &frmLogin::programEndRequested, this, &Startup::endRequested);
    m_login->load();
    if (switchOf(m_argument) == Switch::None) {
        m_login->installEventFilter(this);
        m_login->show();
    } else {
        QTimer::singleShot(0, this, &Startup::loginShown);
    }
}

bool Startup::eventFilter(QObject *watched, QEvent *event)
{
    // The first paint puts the window on the screen once it returns.
    if (watched == m_login && event->type() == QEvent::Paint) {
        m_login->removeEventFilter(this);
        QTimer::singleShot(0, this, &Startup::loginShown);
    }
    return QObject::eventFilter(watched, event);
}

// The start-up timer's first tick.
void Startup::completeStartup()
{
    switch (switchOf(m_argument)) {
    case Switch::Hidden:
        if (!logInFirstUser(true))
            m_login->show();
        break;
    case Switch::AutoLogin:
        if (!logInFirstUser(false))
            m_login->show();
        break;
    case Switch::None:
        break;
    }
}

// The automatic login of the first stored user, without asking for the password. False when
// there is nobody to log in as, or the stored name cannot be a folder: the window waits then.
bool Startup::logInFirstUser(bool createDefault)
{
    if (m_state.users.isEmpty()) {
        // "-k" with an empty list has no first user to start as; only "/h" makes the default one.
        if (!createDefault)
            return false;
        const UserEntry entry {QString::fromUtf16(kDefaultUser), QString()};
        // Before any lines the list's reader did not take, where the next start finds it.
        m_state.users.addUser(entry, m_programFolder);
    }
    const QString name = m_state.users.at(0).name;
    if (!UserNames::isSafe(name)) {
        m_services.prompter->message(UserNames::refusal(name), QString(), Prompter::Icon::Error);
        return false;
    }
    m_state.userFolder = UserNames::folderOf(m_programFolder, name);
    UserStore::createUserFolder(m_programFolder, name);
    m_state.currentUser = 0;
    CompleteLogin();
    return true;
}

void Startup::CompleteLogin()
{
    LoginCompletion::prepare(
        m_state, m_services.autostart, m_programFolder,
        Autostart::launcherFor(m_programFolder, QCoreApplication::applicationFilePath()),
        QGuiApplication::primaryScreen());
    // A run that ended on the full-screen desk without restoring the screen is repaired here.
    // A screen already in the file's mode is left alone: where the mode cannot be changed
    // (Wayland) a child on a small screen would otherwise meet the error box at every login.
    const DisplayModeRecord screen = m_state.displayMode;
    bool repaired = false;
    if (DisplayModeFile::ApplyDisplayModeFile(m_programFolder, m_state.displayMode)
            == DisplayModeFile::Outcome::Restore
        && !(m_state.displayMode.width == screen.width
             && m_state.displayMode.height == screen.height
             && m_state.displayMode.refreshRate == screen.refreshRate))
        repaired = DisplaySwitch::RestoreDisplay(m_services.display, m_services.prompter,
                                                 m_state.displayMode);
    if (!m_main) {
        m_main = new formmain(m_state, m_services, m_programFolder, m_argument);
        // The window is placed on the screen as it still is; it grows a moment later.
        if (repaired)
            m_main->centreWhenScreenSettles();
        connect(m_main, &formmain::loadEnded, this, [this] {
            if (m_main && !m_main->startsHidden())
                m_main->show();
        }, Qt::SingleShotConnection);
        m_main->load();
    }
    if (m_login)
        m_login->closeAfterLogin();
}

void Startup::EndRun()
{
    if (m_main && !m_state.shuttingDown) {
        m_main->EndBySession();
        return;
    }
    if (!m_main)
        Q_EMIT endRequested();
}
