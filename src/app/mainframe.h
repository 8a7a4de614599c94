#pragma once

#include "app/pageaddresses.h"
#include "app/services.h"
#include "app/trayicon.h"
#include "app/web1.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class MainMenu;
class QMainWindow;
class QWidget;
struct RunState;

// Everything around the main window's learning area: the menu bar and the tray menu with the
// windows they open, the tray icon, hiding and showing, the exit, the skin and the program's
// pages. The main window creates one and forwards its operations here; the frame knows only
// that it is a main window, so that it is tested on its own.
class MainFrame : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kExitText = u"退 出"; // MyBut_exit while the lock is open
    static constexpr auto kUnlockText = u"解 锁";
    static constexpr auto kExitQuestion = u"您真的要退出吗？";
    static constexpr auto kNoNetwork = u"抱歉，请联网才能使用此功能";
    static constexpr auto kNoNetworkTitle = u"未联网！";
    static constexpr auto kServerDown = u"网络不通！或服务器暂停！";
    static constexpr auto kServerDownTitle = u"网络错误！";
    static constexpr auto kDefaultSkin = u"china.she";
    static constexpr auto kHelpFile = u"help.html";
    static constexpr auto kHelpTitle = u"使用帮助";
    static constexpr auto kNoBrowserOwnWindow
        = u"这台电脑没有默认的浏览器，帮助页在本程序自己的窗口里打开。";
    static constexpr auto kNoBrowser = u"这台电脑没有默认的浏览器，打不开帮助页。\n帮助页在：";

    // Said once a run, on the main window, where the desktop has no notification area.
    static constexpr auto kNoTray = u"这台电脑的桌面没有系统托盘：Miroka 的窗口会一直显示，"
                                    u"托盘菜单请在窗口上点右键打开。";
    static constexpr int kNoTrayShownMs = 20000;

    // Makes a window the menu opens; it is deleted when it closes.
    using WindowFactory = std::function<QWidget *(QWidget *parent)>;

    // Window names the menus open: the settings window, the editors and the activities.
    static constexpr auto kSettingsWindow = u"frm_shezhi";
    static constexpr auto kLessonEditor = u"Di_ziku";
    static constexpr auto kPolyphonicEditor = u"Dia_duo";
    static constexpr auto kReadingWindow = u"Frm_yuedu";
    static constexpr auto kPracticeWindow = u"frm_lianxi";
    static constexpr auto kQuizWindow = u"frm_ShiTi1";
    static constexpr auto kArithmeticWindow = u"frm_suanshu";
    static constexpr auto kTimedSettings = u"frm_shezhi:2"; // the settings on its timed tab
    static constexpr auto kReportWindow = u"frm_baogao"; // the parent's report

    MainFrame(QMainWindow &window, RunState &state, Services services, QString programFolder);
    ~MainFrame() override;

    // The parent code asked (askParentCode) unless given already in this run; answer runs with
    // whether it is given, now or once the prompt has closed. Without anything to ask it, the
    // guarded windows open directly.
    void VerifyParent(std::function<void(bool verified)> answer);
    // Asks the parent code: the main window's prompt, which sets the run state's
    // parent-verified flag; done runs when the prompt has closed.
    std::function<void(std::function<void()> done)> askParentCode;

    // The restart of the map page: by default a new process of this executable with "-k".
    std::function<void()> restart;

    MainMenu *menu() const { return m_menu; }
    TrayIcon *tray() const { return m_tray; }
    const PageAddresses &pages() const { return m_pages; }
    void setPages(const PageAddresses &pages) { m_pages = pages; }

    void setWindow(const QString &name, WindowFactory factory);
    bool hasWindow(const QString &name) const { return m_factories.contains(name); }

    // StopAutoPlay, then the window as a dialog: modal, shown, and deleted once it closes; closed
    // runs then. Returns at once.
    void ShowDialog(QWidget *window, std::function<void()> closed = {});
    // Makes the named window and shows it as a dialog; false when it does not exist yet.
    bool openWindow(const QString &name, std::function<void()> closed = {});

    void ToggleShown();
    // The "/h" start: true when the windows may stay hidden (a tray icon can bring them back).
    bool startHidden();
    bool windowsHidden() const;
    void AddTrayIcon();
    void RemoveTrayIcon();
    void TrayEvent(TrayIcon::Event event);
    void SpeakDateAndTime();

    // The exit button, by the text it shows.
    void MyBut_exit_Click(const QString &shownText);

    void AttachSkin(); // Timer10
    void M_pifu_Click();
    QString skinPath() const;

    void OpenHelp();
    void OpenSuggestion();
    void OpenSupportSite();
    void OpenPronunciationChart(bool female); // MyButton3 (female) and MyButton5 (male)
    void OpenMap();
    // A page a timed event opens: web1, modal until it closes, then closed runs. False when the
    // page went to the default browser instead (closed never runs then).
    bool OpenTimedPage(const QString &address, const QString &caption,
                       std::function<void()> closed = {});

    // The note that there is no notification area, while it shows; null before and after.
    QWidget *noTrayNotice() const { return m_noTrayNotice; }
    // The full-screen desk covers the screen: the note would lie over its buttons.
    void hideNoTrayNotice();

    // web1 shown now (non-modal suggestion page or a modal one), for tests.
    web1 *browserWindow() const { return m_web; }

    QTimer Timer12; // restart after the map page

Q_SIGNALS:
    // What the frame asks of the main window and the subsystems it holds; connected directly,
    // so each has run when the frame goes on. One that nothing answers does nothing.
    void stopAutoPlayRequested();
    void lockRequested(); // the M_lock action: lock, or offer the unlock
    void enterFullScreenRequested();
    void leaveFullScreenRequested(); // without the closing screen
    void fullScreenDisplayRestoreRequested(); // back to 800 × 600 after web1
    void speakRequested(const QString &text);
    void beepRequested(int frequencyHz, int durationMs);
    void pickupIntervalChanged(int ms);
    void closeAllWindowsRequested(); // the end of the restart; unanswered, the program quits
    void lessonsSaved(const QStringList &titles); // the editor wrote the library
    // A window the menus open by its name was shown, or has closed (the session log counts the
    // time in each).
    void windowOpened(const QString &name, QWidget *window);
    void windowClosed(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openGuarded(const QString &name);
    // then runs once the address answers; the "no network" box otherwise.
    void whenOnline(const QUrl &url, std::function<void()> then);
    web1 *makeBrowserWindow(const QUrl &url, const QString &caption);
    void browserWindowClosed();
    void minimised();
    void trayAvailabilityChanged(bool available);
    void sayNoTray();

    QMainWindow &m_window;
    RunState &m_state;
    Services m_services;
    QString m_programFolder;
    PageAddresses m_pages;
    MainMenu *m_menu;
    TrayIcon *m_tray;
    QHash<QString, WindowFactory> m_factories;
    QList<QPointer<QWidget>> m_hiddenWindows;
    QPointer<web1> m_web;
    QPointer<QWidget> m_noTrayNotice;
    bool m_noTraySaid = false;
    bool m_exitAsked = false; // the exit question is open
};
