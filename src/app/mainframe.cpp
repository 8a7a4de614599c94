/*
 * Ties the main window's menu and tray actions to opening windows, hiding and showing them, skins,
 * help and web pages. Windows are made by named factories registered with setWindow. openWindow
 * runs a factory, shows the result through ShowDialog as an application-modal window that deletes
 * itself on close, and emits windowOpened and windowClosed. Entries that need the parent go
 * through openGuarded and VerifyParent first. The tray action f01's text doubles as the hidden
 * state, with m_hiddenWindows holding what to bring back. Page windows come from
 * makeBrowserWindow, one at a time; closing one starts Timer12, which after the map restarts the
 * program with -k.
 */
#include "app/mainframe.h"

#include "app/frmabout.h"
#include "app/mainmenu.h"
#include "app/web1.h"
#include "core/runstate.h"
#include "language/di_ziku.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/prompter.h"
#include "platform/skinengine.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProcess>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The UTF-16 constants serve both as window names in m_factories and as action texts that are
// compared to read state.
QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// The program's windows a user can see: menus and tooltips are not windows of their own here.
bool isProgramWindow(const QWidget *w)
{
    // The tray's own Qt widget is excluded by class name, so hiding or closing program windows
    // leaves the notification icon alone.
    return w->isWindow() && !qobject_cast<const QMenu *>(w) && w->windowType() != Qt::Popup
        && w->windowType() != Qt::ToolTip && !w->inherits("QSystemTrayIconSys");
}

// Hides or shows a window without closing it: a modal dialog hidden by its own setVisible would
// end its event loop, and the window it belongs to would then go on as if it had been closed.
void setShown(QWidget *w, bool shown)
{
    // A widget that has never been shown has no native handle yet, so it falls back to the
    // widget's own setVisible.
    if (QWindow *handle = w->windowHandle()) {
        handle->setVisible(shown);
    } else {
        w->setVisible(shown);
    }
}

} // namespace

MainFrame::MainFrame(QMainWindow &window, RunState &state, Services services, QString programFolder)
    : QObject(&window), m_window(window), m_state(state), m_services(services),
      m_programFolder(std::move(programFolder)), m_pages(PageAddresses::load(m_programFolder)),
      m_menu(new MainMenu(window.menuBar())), m_tray(new TrayIcon(this))
{
    // Starts a new copy with -k. If anything listens for closeAllWindowsRequested, closing every
    // window is left to it; with no listener the event loop quits at once.
    restart = [this] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {u"-k"_s});
        if (isSignalConnected(QMetaMethod::fromSignal(&MainFrame::closeAllWindowsRequested)))
            Q_EMIT closeAllWindowsRequested();
        else
            QCoreApplication::quit();
    };

    MainMenu &m = *m_menu;
    // The settings, lesson editor, polyphonic editor and report entries open through openGuarded
    // and so ask for the parent code first; the other menu windows open at once.
    connect(m.M_setup, &QAction::triggered, this, [this] { openGuarded(text(kSettingsWindow)); });
    connect(m.M_add_ziku, &QAction::triggered, this, [this] { openGuarded(text(kLessonEditor)); });
    connect(m.M_add_duo, &QAction::triggered, this,
            [this] { openGuarded(text(kPolyphonicEditor)); });
    connect(m.M_baogao, &QAction::triggered, this, [this] { openGuarded(text(kReportWindow)); });
    connect(m.M_pifu, &QAction::triggered, this, &MainFrame::M_pifu_Click);
    connect(m.M_show, &QAction::triggered, this,
            [this] { MainMenu::togglePopupSwitch(m_menu->M_show, m_state.popupSwitch); });
    connect(m.M_yuedu, &QAction::triggered, this, [this] {
        // Only a window that opens takes the speech over; otherwise every later text would stop.
        if (!hasWindow(text(kReadingWindow)))
            return;
        m_state.soundOwner = SoundOwner::Abort;
        openWindow(text(kReadingWindow));
    });
    connect(m.M_lianxi, &QAction::triggered, this, [this] { openWindow(text(kPracticeWindow)); });
    connect(m.M_shiti, &QAction::triggered, this, [this] { openWindow(text(kQuizWindow)); });
    connect(m.M_suanshu, &QAction::triggered, this,
            [this] { openWindow(text(kArithmeticWindow)); });
    connect(m.M_jianyi, &QAction::triggered, this, &MainFrame::OpenSuggestion);
    connect(m.M_help_01, &QAction::triggered, this, &MainFrame::OpenHelp);
    connect(m.M_guanwang, &QAction::triggered, this, &MainFrame::OpenSupportSite);
    connect(m.M_guanyu, &QAction::triggered, this, [this] {
        ShowDialog(new frmAbout(&m_window));
    });
    connect(m.M_yincang, &QAction::triggered, this, &MainFrame::ToggleShown);
    connect(m.M_quan, &QAction::triggered, this, [this] {
        // The action's text is the only state read here: while it reads kLeaveFullScreen a press
        // asks to leave full screen, otherwise to enter it.
        if (m_menu->M_quan->text() == text(MainMenu::kLeaveFullScreen))
            Q_EMIT leaveFullScreenRequested();
        else
            Q_EMIT enterFullScreenRequested();
    });
    connect(m.M_3d, &QAction::triggered, this, &MainFrame::OpenMap);

    TrayIcon &t = *m_tray;
    connect(t.M_lock, &QAction::triggered, this, [this] { Q_EMIT lockRequested(); });
    connect(t.f01, &QAction::triggered, this, &MainFrame::ToggleShown);
    connect(t.M_nansheng, &QAction::triggered, this, [this] { m_state.femaleVoice = false; });
    connect(t.M_nvsheng, &QAction::triggered, this, [this] { m_state.femaleVoice = true; });
    connect(t.M_time, &QAction::triggered, this, [this] { openWindow(text(kTimedSettings)); });
    connect(t.M_baogao, &QAction::triggered, this, [this] { openGuarded(text(kReportWindow)); });
    connect(t.f02, &QAction::triggered, &m_window, &QWidget::close);
    connect(&t, &TrayIcon::trayEvent, this, &MainFrame::TrayEvent);
    connect(&t, &TrayIcon::availabilityChanged, this, &MainFrame::trayAvailabilityChanged);

    // Without a prompter this factory returns null, so openWindow reports false and nothing opens.
    // The editor's lessonsSaved is passed on as MainFrame's own signal.
    setWindow(text(kLessonEditor), [this](QWidget *parent) -> QWidget * {
        if (!m_services.prompter)
            return nullptr;
        auto *editor = new Di_ziku(m_state.lessons, *m_services.prompter, m_state.userFolder,
                                   m_state.saveErrorMessage, m_state.fullScreen, parent);
        connect(editor, &Di_ziku::lessonsSaved, this, &MainFrame::lessonsSaved);
        return editor;
    });

    // Fires once, one second after a page window closes. It does nothing unless the 3D map was
    // shown; then it allows exit and restarts the program.
    Timer12.setSingleShot(true);
    Timer12.setInterval(1000);
    connect(&Timer12, &QTimer::timeout, this, [this] {
        if (!m_state.map3d)
            return;
        m_state.exitAllowed = true;
        if (restart)
            restart();
    });

    // Lets eventFilter see the main window's minimising and context menus.
    m_window.installEventFilter(this);
}

MainFrame::~MainFrame() = default;

void MainFrame::setWindow(const QString &name, WindowFactory factory)
{
    m_factories.insert(name, std::move(factory));
}

void MainFrame::ShowDialog(QWidget *window, std::function<void()> closed)
{
    if (!window)
        return;
    // Auto-play stops before any dialog appears, so nothing keeps playing under a modal window.
    Q_EMIT stopAutoPlayRequested();
    // Modal for the time it is open, deleted (later, never under its own events) when it closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    // The closed callback runs on destruction, after the deferred delete that follows the close,
    // not at the moment the window hides.
    if (closed)
        connect(window, &QObject::destroyed, this, std::move(closed));
    window->show();
}

bool MainFrame::openWindow(const QString &name, std::function<void()> closed)
{
    // An unknown name gives an empty std::function, and a factory may return null; both cases show
    // nothing and return false.
    const auto factory = m_factories.value(name);
    if (!factory)
        return false;
    QWidget *window = factory(&m_window);
    if (!window)
        return false;
    // Only the name is emitted, because the widget is already being destroyed when this fires.
    connect(window, &QObject::destroyed, this, [this, name] { Q_EMIT windowClosed(name); });
    ShowDialog(window, std::move(closed));
    Q_EMIT windowOpened(name, window);
    return true;
}

void MainFrame::openGuarded(const QString &name)
{
    // An unknown name returns before the parent is asked, so no code is requested for a window
    // that could not open.
    if (!hasWindow(name))
        return;
    VerifyParent([this, name](bool verified) {
        if (verified)
            openWindow(name);
    });
}

void MainFrame::VerifyParent(std::function<void(bool verified)> answer)
{
    // A frame without the lock behind it (its own tests) has no parent code to ask for.
    if (!askParentCode || m_state.parentVerified) {
        answer(true);
        return;
    }
    // The answer is read only when the prompt calls back, so it is whatever m_state.parentVerified
    // holds at that moment.
    askParentCode([this, answer = std::move(answer)] { answer(m_state.parentVerified); });
}

bool MainFrame::windowsHidden() const
{
    // kShow on the tray action means windows are hidden and the action would show them.
    return m_tray->f01->text() == text(TrayIcon::kShow);
}

void MainFrame::ToggleShown()
{
    if (!windowsHidden()) {
        // Without a notification area nothing could bring hidden windows back.
        if (!m_tray->available())
            return;
        // Only windows visible now are recorded, as guarded pointers, so a window deleted while
        // hidden is skipped on the way back.
        m_hiddenWindows.clear();
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->isVisible() && isProgramWindow(w))
                m_hiddenWindows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows))
            setShown(w, false);
        m_tray->f01->setText(text(TrayIcon::kShow));
        return;
    }
    // The main window first, so that the others come back above it.
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    // After minimised() or startHidden() nothing is recorded, so the main window is added here to
    // be shown first.
    if (!m_hiddenWindows.contains(&m_window))
        m_hiddenWindows.prepend(&m_window);
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows))
        if (w)
            setShown(w, true);
    m_hiddenWindows.clear();
    m_tray->f01->setText(text(TrayIcon::kHide));
}

bool MainFrame::startHidden()
{
    // Without a tray nothing could show the windows again, so it returns false. Only the action
    // text changes here; no window is hidden.
    if (!m_tray->available())
        return false;
    m_tray->f01->setText(text(TrayIcon::kShow));
    return true;
}

void MainFrame::minimised()
{
    // Other program windows are closed rather than hidden, so only the main window comes back from
    // the tray, and m_hiddenWindows is emptied.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != &m_window && w->isVisible() && isProgramWindow(w))
            w->close();
    m_hiddenWindows.clear();
    setShown(&m_window, false);
    m_tray->f01->setText(text(TrayIcon::kShow));
}

bool MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    // With a tray, minimising hides the main window into it; the call is queued so it runs after
    // the state change is handled, not inside it. Full screen is left alone.
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && m_window.isMinimized()
        && !m_state.fullScreen && m_tray->available())
        QTimer::singleShot(0, this, &MainFrame::minimised);
    // Without a notification area the tray menu (the lock, the timed settings, the shutdown
    // cancel) pops up over the main window instead.
    if (watched == &m_window && event->type() == QEvent::ContextMenu && !m_tray->available()
        && m_tray->added() && !m_state.fullScreen) {
        // Returning true consumes the event, so the window shows no other context menu.
        m_tray->f00->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // The note goes when it is clicked: it covers part of the window while it shows.
    if (watched == m_noTrayNotice && event->type() == QEvent::MouseButtonPress) {
        // deleteLater, because the label is in the middle of its own event delivery here.
        m_noTrayNotice->deleteLater();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MainFrame::AddTrayIcon()
{
    // If no notification area is there right after adding, the fallback runs at once rather than
    // waiting for availabilityChanged.
    m_tray->add(m_window.windowIcon(),
                m_state.currentUserName() + u"-"_s + RunState::programTitle());
    if (!m_tray->available())
        sayNoTray();
}

void MainFrame::trayAvailabilityChanged(bool available)
{
    // Availability changes before the icon was added are ignored.
    if (!m_tray->added())
        return;
    if (available) {
        // The notice is only hidden here; its own timer still deletes it.
        if (m_noTrayNotice)
            m_noTrayNotice->hide();
        return;
    }
    // The icon that could bring hidden windows back is gone: they come back now.
    if (windowsHidden())
        ToggleShown();
    sayNoTray();
}

void MainFrame::sayNoTray()
{
    // Without an icon in the notification area the main window is the only way in: it goes on
    // the task list, so that it can be found under other windows.
    if (m_window.windowFlags().testFlag(Qt::Tool)) {
        const bool shown = m_window.isVisible();
        // Changing window flags hides a visible widget, so it is shown again only if it was
        // visible before.
        m_window.setWindowFlag(Qt::Tool, false);
        if (shown)
            m_window.show();
    }
    // The notice appears once per MainFrame and never in full screen; m_noTraySaid stays set after
    // the label is gone.
    if (m_noTraySaid || m_state.fullScreen)
        return;
    m_noTraySaid = true;
    auto *notice = new QLabel(text(kNoTray), &m_window);
    notice->setObjectName(u"noTrayNotice"_s);
    notice->setWordWrap(true);
    notice->setMargin(6);
    notice->setStyleSheet(u"background: #FFF3B0; color: #5A3A00; border: 1px solid #D9A400;"_s);
    // The label spans the window less 8 pixels each side and sits 8 pixels above the bottom: on an
    // 800-pixel-wide window it is 784 wide at x 8.
    const int width = m_window.width() - 16;
    notice->setFixedWidth(width);
    notice->adjustSize();
    notice->move(8, m_window.height() - notice->height() - 8);
    // Lets a click on the notice remove it through eventFilter.
    notice->installEventFilter(this);
    notice->show();
    notice->raise();
    m_noTrayNotice = notice;
    // The timer has the label as its context, so it is dropped if a click or hideNoTrayNotice
    // deletes the label first.
    QTimer::singleShot(kNoTrayShownMs, notice, &QObject::deleteLater);
}

void MainFrame::hideNoTrayNotice()
{
    if (m_noTrayNotice)
        m_noTrayNotice->deleteLater();
}

void MainFrame::RemoveTrayIcon()
{
    m_tray->remove();
}

void MainFrame::TrayEvent(TrayIcon::Event event)
{
    // In full screen the tray does nothing: it cannot speak, hide windows or show its menu.
    if (m_state.fullScreen)
        return;
    switch (event) {
    case TrayIcon::Event::LeftPress:
        SpeakDateAndTime();
        break;
    case TrayIcon::Event::LeftDoubleClick:
        ToggleShown();
        break;
    case TrayIcon::Event::RightRelease:
        // The main window is raised and activated before the menu pops up at the cursor.
        m_window.raise();
        m_window.activateWindow();
        m_tray->f00->popup(QCursor::pos());
        break;
    }
}

void MainFrame::SpeakDateAndTime()
{
    // Falls back to the system time when no clock service is set.
    const QDateTime now = m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime();
    const QString sentence = TrayIcon::DateTimeSentence(now, m_state.settings);
    if (m_state.settings.announcementBeep)
        Q_EMIT beepRequested(1000, 500);
    Q_EMIT speakRequested(sentence);
}

void MainFrame::MyBut_exit_Click(const QString &shownText)
{
    // The button's visible text picks the action: the unlock text emits lockRequested, the exit
    // text goes on to exit, any other text does nothing.
    if (shownText == text(kUnlockText)) {
        Q_EMIT lockRequested();
        return;
    }
    if (shownText != text(kExitText))
        return;
    // In full screen the button only leaves full screen; it never asks to exit.
    if (m_state.fullScreen) {
        Q_EMIT leaveFullScreenRequested();
        return;
    }
    // One question at a time, however often the button or the window's close is pressed.
    if (!m_services.prompter || m_exitAsked)
        return;
    m_exitAsked = true;
    m_services.prompter->ask(text(kExitQuestion), u"退出-"_s + RunState::programTitle(), &m_window,
                             [this](bool yes) {
                                 // The flag is cleared whatever the answer, so a later press can
                                 // ask again.
                                 m_exitAsked = false;
                                 if (yes)
                                     m_window.close();
                             });
}

QString MainFrame::skinPath() const
{
    // The name comes from the user's settings file: only a file inside pic/ is taken.
    const QString name = QFileInfo(m_state.settings.skinFile).fileName();
    if (name.isEmpty())
        return QString();
    return QDir(m_programFolder).filePath(u"pic/"_s + name);
}

void MainFrame::AttachSkin()
{
    // The menu text changes only when attach succeeds; the pickup interval is sent either way,
    // multiplied by 100: a setting of 5 sends 500.
    if (m_services.skins && m_services.skins->attach(skinPath()))
        m_menu->M_pifu->setText(text(MainMenu::kSkinOff));
    Q_EMIT pickupIntervalChanged(m_state.settings.pickupInterval * 100);
}

void MainFrame::M_pifu_Click()
{
    // The action's text is the skin state: kSkinOff means a skin is on and this press removes it.
    if (m_menu->M_pifu->text() == text(MainMenu::kSkinOff)) {
        if (m_services.skins)
            m_services.skins->detach();
        m_menu->M_pifu->setText(text(MainMenu::kSkinOn));
    } else {
        if (m_services.skins)
            m_services.skins->attach(skinPath());
        m_menu->M_pifu->setText(text(MainMenu::kSkinOff));
    }
}

void MainFrame::OpenHelp()
{
    QUrl page;
    // Lookup order: help.chm in the user folder, then the shipped help page copied into the user
    // folder, then the support site's help page.
    if (!m_state.userFolder.isEmpty()) {
        const QDir user(m_state.userFolder);
        const QString chm = user.filePath(u"help.chm"_s);
        if (QFileInfo::exists(chm)) {
            page = QUrl::fromLocalFile(chm);
        } else {
            // The page the program ships is copied next to the user's files, and renewed when
            // the program brings a newer one.
            const QString own = user.filePath(text(kHelpFile));
            const QFileInfo shipped(QDir(m_programFolder).filePath(text(kHelpFile)));
            // The copy is removed first because QFile::copy does not overwrite an existing file.
            if (shipped.isFile()
                && (!QFileInfo::exists(own)
                    || QFileInfo(own).lastModified() < shipped.lastModified())) {
                QFile::remove(own);
                QFile::copy(shipped.filePath(), own);
            }
            if (QFileInfo::exists(own))
                page = QUrl::fromLocalFile(own);
        }
    }
    // The site address is joined with help directly, with no separator added.
    if (page.isEmpty() && !m_pages.supportSite.isEmpty())
        page = QUrl(m_pages.supportSite + u"help"_s);
    if (page.isEmpty())
        return;
    if (m_services.browser && m_services.browser->open(page))
        return;
    // No default browser (or viewer): a page the program can show opens in its own page window,
    // and the parent is told why it looks different; anything else is at least named.
    const bool ownWindow = web1::embedded(m_programFolder) && web1::acceptable(page)
        && !page.path().endsWith(u".chm"_s, Qt::CaseInsensitive);
    // The own window opens only after the message is closed, or at once when there is no prompter;
    // makeBrowserWindow may still return null.
    auto showOwnWindow = [this, ownWindow, page] {
        if (!ownWindow)
            return;
        if (web1 *window = makeBrowserWindow(page, RunState::programTitle()))
            ShowDialog(window);
    };
    if (!m_services.prompter) {
        showOwnWindow();
        return;
    }
    // A local page is named by its file path rather than a file URL.
    const QString where = page.isLocalFile() ? page.toLocalFile() : page.toString();
    m_services.prompter->message(ownWindow ? text(kNoBrowserOwnWindow)
                                           : QString(text(kNoBrowser) + where),
                                 text(kHelpTitle), Prompter::Icon::Information, &m_window,
                                 showOwnWindow);
}

void MainFrame::OpenSupportSite()
{
    if (!m_pages.supportSite.isEmpty() && m_services.browser)
        m_services.browser->open(QUrl(m_pages.supportSite));
}

web1 *MainFrame::makeBrowserWindow(const QUrl &url, const QString &caption)
{
    // Without the embedded browser the address goes to the default browser and null is returned,
    // so callers take their no-window path.
    if (!web1::embedded(m_programFolder)) {
        if (m_services.browser)
            m_services.browser->open(url);
        return nullptr;
    }
    // One page window at a time: an open one is closed first, and it deletes itself on close.
    if (m_web)
        m_web->close();
    auto *window = new web1(url, caption, m_state.map3d, m_programFolder, &m_window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted however the dialog ends, so browserWindowClosed runs for every close.
    connect(window, &QDialog::finished, this, &MainFrame::browserWindowClosed);
    m_web = window;
    return window;
}

void MainFrame::browserWindowClosed()
{
    // The restart timer always starts, but only acts after the map was shown.
    if (m_state.fullScreen)
        Q_EMIT fullScreenDisplayRestoreRequested();
    Timer12.start();
}

void MainFrame::OpenSuggestion()
{
    // An empty support site address is reported as the server being down.
    if (m_pages.supportSite.isEmpty()) {
        if (m_services.prompter)
            m_services.prompter->message(text(kServerDown), text(kServerDownTitle),
                                         Prompter::Icon::Error, &m_window);
        return;
    }
    Q_EMIT stopAutoPlayRequested();
    // This page is shown with show, not ShowDialog, so it is not made modal here.
    if (web1 *window
        = makeBrowserWindow(QUrl(m_pages.supportSite + u"jianyi"_s), RunState::programTitle())) {
        window->show();
        window->activateWindow();
    }
}

void MainFrame::OpenPronunciationChart(bool female)
{
    // female picks which chart address is used; an empty address does nothing.
    const QString address = female ? m_pages.femaleChart : m_pages.maleChart;
    if (address.isEmpty())
        return;
    // The window is built only after the reachability check answers, so the address is captured by
    // value.
    whenOnline(QUrl(address), [this, address] {
        if (web1 *window = makeBrowserWindow(QUrl(address), RunState::programTitle()))
            ShowDialog(window);
    });
}

void MainFrame::OpenMap()
{
    if (m_pages.map.isEmpty())
        return;
    // The map is an online page: offline it would be an error page the child cannot leave.
    whenOnline(QUrl(m_pages.map), [this] {
        // The main window hides and map3d is set before the page opens, so closing it leads
        // Timer12 to restart the program instead of showing the main window again.
        m_window.hide();
        m_state.map3d = true;
        if (web1 *window = makeBrowserWindow(QUrl(m_pages.map), RunState::programTitle()))
            ShowDialog(window);
        else
            browserWindowClosed(); // the page went to the default browser: come back by the restart
    });
}

void MainFrame::whenOnline(const QUrl &url, std::function<void()> then)
{
    // A missing network service and an unreachable address end in the same no-network message.
    auto offline = [this] {
        if (m_services.prompter)
            m_services.prompter->message(text(kNoNetwork), text(kNoNetworkTitle),
                                         Prompter::Icon::Error, &m_window);
    };
    if (!m_services.network) {
        offline();
        return;
    }
    m_services.network->checkReachable(url, this,
                                       [offline, then = std::move(then)](bool reachable) {
                                           if (reachable)
                                               then();
                                           else
                                               offline();
                                       });
}

bool MainFrame::OpenTimedPage(const QString &address, const QString &caption,
                              std::function<void()> closed)
{
    // fromUserInput accepts addresses without a scheme and local paths. With no embedded window it
    // returns false, after the address went to the default browser if there is one.
    web1 *window = makeBrowserWindow(QUrl::fromUserInput(address), caption);
    if (!window)
        return false;
    ShowDialog(window, std::move(closed));
    return true;
}
