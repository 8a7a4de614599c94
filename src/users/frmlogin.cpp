/*
 * Builds the login dialog by hand at fixed geometry. load() covers the content with an overlay
 * frame for overlayMs, and Timer1's endOverlay then unlocks input. The user list comes from
 * UserTable into m_state.users and is mirrored in List1; picking an entry fills the name and opens
 * the password field when that user has one. LogIn trims the fields and asks LoginRules for a
 * decision. It then reports an error, ends the program, or records the current user and emits
 * loggedIn. m_loggedIn blocks a second login and tells closeEvent whether closing should end the
 * program.
 */
#include "users/frmlogin.h"

#include "core/runstate.h"
#include "platform/prompter.h"
#include "text/textfile.h"
#include "users/loginrules.h"
#include "users/usernames.h"
#include "users/userstore.h"
#include "widgets/windowhelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The window's texts, as the child sees them.
const auto kNameLabel = u"名字(&U):";
const auto kPasswordLabel = u"密码(&P):";
const auto kProtect = u"加密";
const auto kProtectHint = u"需要密码保护请点【加密】";
const auto kListTitle = u"选择已有用户";
const auto kPickupMode = u"拾字模式";
const auto kFullScreenMode = u"全屏模式";
const auto kDefaultHint = u"只有不断学习,才会有进步！";
const auto kListHint = u"请选择已经存在的名字";
const auto kNameHint = u"请填上您的名字后选择模式进入";
const auto kOverlayText = u"数据初始化……";
// The name put in the field when the user list is empty.
const auto kDefaultUser = u"乖宝贝";

// Reads the null-terminated char16_t literal into a QString.
QString t(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Every widget below is placed in absolute coordinates inside this fixed size.
constexpr QSize kWindowSize(318, 182);

} // namespace

frmLogin::frmLogin(RunState &state, Prompter &prompter, QString programFolder, int overlayMs,
                   QWidget *parent)
    : QDialog(parent), m_state(state), m_prompter(prompter),
      m_programFolder(std::move(programFolder))
{
    setObjectName(u"frmLogin"_s);
    setStyleSheet(u"frmLogin { background: #C0FFC0; }"_s);
    setFixedSize(kWindowSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Holding all inputs in one parent lets a single setEnabled call block them while the overlay
    // shows.
    m_content = new QWidget(this);
    m_content->setGeometry(rect());

    Label2 = new QLabel(t(kListTitle), m_content);
    Label2->setGeometry(10, 6, 130, 18);
    List1 = new QListWidget(m_content);
    List1->setObjectName(u"List1"_s);
    List1->setGeometry(10, 26, 130, 120);

    Label1 = new QLabel(t(kProtectHint), m_content);
    Label1->setGeometry(150, 6, 162, 18);
    lblLabels[0] = new QLabel(t(kNameLabel), m_content);
    lblLabels[0]->setGeometry(150, 32, 62, 22);
    txt_user = new QLineEdit(m_content);
    txt_user->setObjectName(u"txt_user"_s);
    txt_user->setGeometry(212, 32, 98, 22);
    lblLabels[0]->setBuddy(txt_user);
    lblLabels[1] = new QLabel(t(kPasswordLabel), m_content);
    lblLabels[1]->setGeometry(150, 60, 62, 22);
    txt_Pass = new QLineEdit(m_content);
    txt_Pass->setObjectName(u"txt_Pass"_s);
    txt_Pass->setGeometry(212, 60, 98, 22);
    txt_Pass->setEchoMode(QLineEdit::Password);
    lblLabels[1]->setBuddy(txt_Pass);
    Check1 = new QCheckBox(t(kProtect), m_content);
    Check1->setGeometry(212, 86, 98, 20);
    QFont bold = Check1->font();
    bold.setBold(true);
    Check1->setFont(bold);

    cmdOK = new QPushButton(t(kPickupMode), m_content);
    cmdOK->setGeometry(150, 112, 78, 32);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(t(kFullScreenMode), m_content);
    cmdCancel->setGeometry(232, 112, 78, 32);

    xs_msg = new QLabel(t(kDefaultHint), m_content);
    xs_msg->setGeometry(10, 154, 300, 20);
    xs_msg->setFont(bold);
    xs_msg->setStyleSheet(u"color: #FF00FF;"_s);

    // Frame1 is created after m_content as its sibling, so it lies above it; load raises it again.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(rect());
    Frame1->setStyleSheet(u"#Frame1 { background: #C0FFC0; }"_s);
    Ti = new QLabel(t(kOverlayText), Frame1);
    Ti->setGeometry(Frame1->rect());
    Ti->setAlignment(Qt::AlignCenter);
    QFont big = Ti->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Ti->setFont(big);
    Frame1->hide();

    setTabOrder(txt_user, txt_Pass);
    setTabOrder(txt_Pass, Check1);
    setTabOrder(Check1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, List1);

    Timer1.setSingleShot(true);
    Timer1.setInterval(overlayMs);
    connect(&Timer1, &QTimer::timeout, this, &frmLogin::endOverlay);

    // Unchecking clears the password through setPasswordEnabled(false).
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        setPasswordEnabled(on);
        if (on)
            txt_Pass->setFocus();
    });
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseFromList(List1->row(item)); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        chooseFromList(List1->row(item));
        LogIn(false);
    });
    // The first button logs in without full screen; the second, which Esc also reaches, logs in
    // with full screen.
    connect(cmdOK, &QPushButton::clicked, this, [this] { LogIn(false); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { LogIn(true); });

    // Mouse tracking delivers MouseMove without a pressed button, and eventFilter turns it into a
    // hint.
    for (QWidget *w : {static_cast<QWidget *>(List1->viewport()), static_cast<QWidget *>(txt_user),
                       static_cast<QWidget *>(txt_Pass)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void frmLogin::load()
{
    KeepOnTop(this);
    CentreOnScreen(this);
    m_state.saveErrorMessage = RunState::buildSaveErrorMessage();
    m_state.popupSwitch = true;
    setPasswordEnabled(false);
    m_state.fullScreen = false;
    SetProgramIcon(this);
    setWindowTitle(u"登录-"_s + RunState::programTitle() + u" v"_s + RunState::version());
    // Makes sure the users' folder exists before the list is loaded.
    QDir().mkpath(UserTable::userFolderPath(m_programFolder));
    LoadUserList();
    // The content stays disabled until Timer1 calls endOverlay.
    Frame1->show();
    Frame1->raise();
    m_content->setEnabled(false);
    Timer1.start();
}

void frmLogin::LoadUserList()
{
    m_state.users = UserTable::load(m_programFolder);
    List1->clear();
    List1->addItems(m_state.users.names());
    txt_user->setText(List1->count() > 0 ? List1->item(0)->text() : t(kDefaultUser));
}

bool frmLogin::overlayShown() const
{
    // isVisibleTo(this) gives the frame's own state even before the dialog itself is shown. The
    // const_cast is needed because isVisibleTo takes a non-const pointer.
    return Frame1->isVisibleTo(const_cast<frmLogin *>(this));
}

void frmLogin::endOverlay()
{
    // Stopping the timer lets endOverlay be called early without firing again later.
    Timer1.stop();
    Frame1->hide();
    m_content->setEnabled(true);
    // load disabled the field whatever the checkbox said, so it now follows the checkbox.
    setPasswordEnabled(Check1->isChecked());
    txt_user->setFocus();
    Q_EMIT overlayFinished();
}

void frmLogin::setPasswordEnabled(bool enabled)
{
    txt_Pass->setEnabled(enabled);
    txt_Pass->setStyleSheet(enabled ? u"background: #FFFFFF;"_s : u"background: #CCCCCC;"_s);
    if (!enabled)
        txt_Pass->clear();
}

void frmLogin::chooseFromList(int row)
{
    // List1 rows mirror the table; row() is -1 for an item that is not found.
    if (row < 0 || row >= m_state.users.count())
        return;
    txt_user->setText(m_state.users.at(row).name);
    // A user without a password leaves the checkbox as it was.
    if (!m_state.users.at(row).password.isEmpty()) {
        Check1->setChecked(true);
        setPasswordEnabled(true);
        txt_Pass->setFocus();
    }
}

void frmLogin::LogIn(bool fullScreen)
{
    if (overlayShown() || m_loggedIn)
        return;
    // The mode is recorded before validation, so it is stored even when this login fails.
    m_state.fullScreen = fullScreen;
    const QString name = TextFile::trimSpaces(txt_user->text());
    if (name.isEmpty()) {
        txt_user->setFocus();
        return;
    }
    const QString password = TextFile::trimSpaces(txt_Pass->text());
    // The trimmed values are written back, so the fields show what was checked.
    txt_user->setText(name);
    txt_Pass->setText(password);
    // Each error path below enables the button again; it stays disabled after a login or a full
    // table.
    cmdOK->setEnabled(false);

    const LoginDecision decision = LoginRules::decide(m_state.users, name, password);
    using Kind = LoginDecision::Kind;
    // A refused name returns before any folder is made for it.
    if (decision.kind == Kind::UnsafeName) {
        m_prompter.message(UserNames::refusal(name), QString(), Prompter::Icon::Error, this);
        cmdOK->setEnabled(true);
        txt_user->setFocus();
        return;
    }

    // From here on, the folder is made for every decision, including a wrong password or a full
    // table.
    m_state.userFolder = UserNames::folderOf(m_programFolder, name);
    UserStore::createUserFolder(m_programFolder, name);

    switch (decision.kind) {
    case Kind::Existing:
        break;
    case Kind::WrongPassword:
        m_prompter.message(QString::fromUtf16(LoginRules::kWrongPassword), QString(),
                           Prompter::Icon::Error, this);
        txt_Pass->clear();
        cmdOK->setEnabled(true);
        if (Check1->isChecked())
            txt_Pass->setFocus();
        return;
    case Kind::TableFull:
        // The program ends once the message has been read.
        m_prompter.message(LoginRules::tableFullMessage(),
                           QString::fromUtf16(LoginRules::kFullTitle), Prompter::Icon::Error, this,
                           [this] { Q_EMIT programEndRequested(); });
        return;
    case Kind::NewUser: {
        // The field is already trimmed, and it is empty when protection is off because
        // setPasswordEnabled(false) clears it.
        const UserEntry entry {name, txt_Pass->text()};
        m_state.users.addUser(entry, m_programFolder);
        List1->addItem(name);
        break;
    }
    // An empty name already returned above.
    case Kind::EmptyName:
    case Kind::UnsafeName:
        return;
    }
    m_state.currentUser = qint16(decision.index);
    m_loggedIn = true;
    Q_EMIT loggedIn();
}

void frmLogin::closeAfterLogin()
{
    // Setting the flag first keeps closeEvent from asking for the program to end.
    m_loggedIn = true;
    Timer1.stop();
    close();
}

// Overridden so that Esc never just closes the dialog.
void frmLogin::reject()
{
    // Esc is the cancel button "全屏模式"; the overlay blocks it like every other input.
    if (!overlayShown())
        cmdCancel->click();
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; without a login, the program ends.
    event->accept();
    if (!m_loggedIn)
        Q_EMIT programEndRequested();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // Mouse events on the list arrive at its viewport, not at the list.
        if (watched == List1->viewport())
            xs_msg->setText(t(kListHint));
        else if (watched == txt_Pass)
            xs_msg->setText(t(kProtectHint));
        else if (watched == txt_user)
            xs_msg->setText(t(kNameHint));
    }
    // The event is passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}
