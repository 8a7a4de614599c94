#pragma once

#include "app/services.h"
#include "core/recordslock.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class ChildMemory;
class SessionRecorder;
class Clock;
class ClockService;
class FullScreenDesk;
class LearningArea;
class MousePickup;
class MainFrame;
class ParentalLock;
class PickupSource;
class ProgramData;
class QFrame;
class QLabel;
struct RunState;

// The main learning window. It lives from the end of the login to the end of the program; its
// load runs the start-up steps in order, each in its own function, and its close runs the
// shutdown; each step hands its work to the subsystem that owns it.
class formmain : public QMainWindow
{
    Q_OBJECT
public:
    static QString instanceTopic(); // "Miroka|formmain"

    formmain(RunState &state, Services services, QString programFolder, QString argument,
             QWidget *parent = nullptr);
    ~formmain() override;

    // The load: every step runs in order; a step that fails is skipped and the next one runs.
    // It may wait (for the records an older instance is still saving): loadEnded says when it
    // has run to its end or stopped.
    void load();
    bool loaded() const { return m_loaded; }

    void SetMainCaption();
    void ToggleShown();
    // StopAutoPlay, then the window as a dialog, deleted when it closes; returns at once.
    void ShowDialog(QWidget *window);
    void CloseAllWindows();
    // The session ends the run (a signal, a logout): no box may wait for anybody, and records
    // that cannot be saved go to a rescue copy instead.
    void EndBySession();

    // True when the load decided the window stays hidden ("/h"): only the tray icon shows it.
    bool startsHidden() const { return m_startsHidden; }

    // A command of the single-instance channel: "TOend" or "TOshow".
    void instanceCommand(const QString &command);

    // The program-wide tables, dictionary, sound store and speaker.
    ProgramData &data() { return *m_data; }

    // The menus, the tray icon, the skin and the pages around the learning area.
    MainFrame *frame() const { return m_frame; }

    // The parental lock: the code, the parent file, the guard's lists (the parent tab works on
    // the same object).
    ParentalLock &lock() { return *m_lock; }
    // The M_lock action: close the lock, or offer the unlock.
    void M_lock_Click();
    // The parent prompt; done runs once it has closed (the parent-verified flag tells the
    // outcome).
    void VerifyParent(std::function<void()> done = {});
    // The unlock prompt; also for the full-screen desk's exit picture Img_OUT, which goes on
    // only when the lock is open afterwards (exitAllowed). then runs once the prompt has closed,
    // whatever the answer.
    void AskUnlock(std::function<void()> then = {});

    // The mouse pickup: the capture, Text1 with Timer11, Check_QUCI and the popup frm_show.
    MousePickup *pickup() const { return m_pickup; }
    // The rest interval of the held capture, in ms (the full-screen desk and the skin timer).
    void SetPickupInterval(int intervalMs);

    // The logged-in child's memory of the characters met and the day's review: opened once the
    // load has ended.
    ChildMemory &memory() { return *m_memory; }

    // The timed events, the time announcement and the shutdown they may start.
    ClockService *clockService() const { return m_clock.get(); }

    // The learning area and its labels.
    LearningArea *learningArea = nullptr; // the same widget as Picture0
    QFrame *Picture0 = nullptr;
    QLabel *py_xs = nullptr;
    QLabel *zi_xs = nullptr;
    QLabel *Lab_hz_s = nullptr;

    // The full-screen desk: M_quan, the login's "全屏模式" and the exit button switch it.
    void EnterFullScreen();
    void LeaveFullScreen();
    // The display at 800 × 600, or back to the mode of the login; the error box when refused.
    void SetFullScreenDisplay();
    bool RestoreDisplay(); // false when refused
    // The screen's mode was just changed (the login's repair of a run that ended on the desk):
    // once the screen has its new size, the window is centred on it again.
    void centreWhenScreenSettles() { m_centreWhenScreenSettles = true; }
    FullScreenDesk *desk();

    QTimer Timer3; // timed events and the time announcement, every 1000 ms
    QTimer Timer6; // shutdown one second after "TOend"
    QTimer Timer8; // program guard, every 500 ms while the lock is closed (startGuard)
    // Timer3 on and off: the time functions' switch.
    void startClock();
    void stopClock();
    bool guarding() const { return m_guarding; }
    QTimer Timer10; // attach the skin, once, 5000 ms after the load

Q_SIGNALS:
    void loadEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The load steps, in order.
    bool placeWindow(); // 1
    bool loadPointerAndIcon(); // 2
    bool stopWhenShuttingDown(); // 3
    bool closeLockAtStart(); // 4
    bool markStarting(); // 5
    bool addTray(); // 6
    bool singleInstanceCheck(); // 7
    bool serveInstanceChannel(); // 8
    bool startPickup(); // 9
    bool loadEventsAndSettings(); // 10
    bool waitForRecords();
    bool loadLanguageAndRecords(); // 11
    bool chooseCharacterFont(); // 12
    bool createAnimation(); // 13
    bool startLearningArea(); // 14
    bool applyPickupAndVoice(); // 15
    bool selectLesson(); // 16
    bool endStarting(); // 17
    bool startClockTimer(); // 18
    bool hideWhenStartedHidden(); // 19
    bool openDictionary(); // 20
    bool enterFullScreenWhenChosen(); // 21
    bool clearDetails(); // 22
    bool startSkinTimer(); // 23
    bool applyLockAtStart(); // 24

    void Shutdown();
    void runLoad();
    void recordsWaitTick();

    // The desk's part of the window: the hooks it calls, its place on a screen of any size.
    void connectDesk();
    void fitDesk();
    void openDeskArea(int area);
    void exitPictureClicked();
    void showLearningAreaOnDesk(bool shown);

    // The steps' operations, by their own names, each handed to the subsystem that owns it.
    void LoadLockFiles();
    void setLockCaptions(bool closed);
    void LockDesktop();
    bool LockAtStartOff();
    void UnlockWithoutCode();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void StartPickupCapture(int intervalMs);
    void ReleasePickupCapture();
    void ApplyPickupDefault();
    void LoadTimedEvents();
    void LoadUserSettings();
    void LoadPolyphonicWords();
    void LoadRecords();
    bool SaveRecords();
    void LoadPinyinTable();
    void LoadLessons();
    void CreateAnimationView();
    void ResetLearningArea();
    void FillPlayingCombos();
    void FillLessonList();
    void SelectDefaultLesson();
    void OpenDatabase();
    void CloseDatabase();
    void ClearCharacterDetails();
    void ResetVolume();
    void Timer3Tick();
    void Timer8Tick();
    void startGuard();
    void restartSlowTimers();
    void stopGuard();
    void AttachSkin();

    RunState &m_state;
    Services m_services;
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<ParentalLock> m_lock;
    bool m_scanning = false;
    bool m_guarding = false; // the lock is closed: the guard scans

    std::unique_ptr<ClockService> m_clock;
    std::unique_ptr<PickupSource> m_noPickup; // stands in when the services bring no capture
    std::unique_ptr<Clock> m_ownClock; // the system clock, when the services bring none
    ChildMemory *m_memory = nullptr;
    SessionRecorder *m_sessions = nullptr; // the session log of the child's memory file
    void openMemory();
    MousePickup *m_pickup = nullptr;
    MainFrame *m_frame = nullptr;
    QString m_programFolder;
    QString m_argument;
    bool m_startsHidden = false;
    bool m_closing = false;
    bool m_sessionEnding = false;
    bool m_outsideCloseAsked = false; // a close from outside is being answered
    bool m_unlockAsked = false; // the unlock prompt is open
    QList<std::function<void()>> m_afterUnlock; // what waits for its answer
    bool m_recordsLoaded = false;
    RecordsLock m_recordsLock;
    static constexpr int kRecordsWaitMs = 5000;
    QTimer m_recordsWait; // polls the records lock while an older instance holds it
    QElapsedTimer m_recordsWaited;
    int m_nextStep = 0;
    bool m_loaded = false;

    FullScreenDesk *m_desk = nullptr;
    QString m_normalCaption; // the caption the full-screen mode took away
    bool m_centreWhenScreenSettles = false;
};
