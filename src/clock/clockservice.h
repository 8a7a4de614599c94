#pragma once

#include "clock/timedevents.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class Notifier;
class Prompter;
class Shutdown;
class SoundOutput;
struct RunState;

// The clock service behind the main window's Timer3: every second the due timed events, then
// the time announcement. Windows it opens (the reminder, the web page) come in through hooks;
// they are shown and the tick returns, and the check that fired them goes on when they close.
class ClockService : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kReminderCaption = u"定时提醒：";
    static constexpr auto kProgramError = u"定时打开程序出错！目标文件可能不是可执行文件（EXE）！"
                                          u"还有可能文件不存在或已删除！";
    static constexpr auto kExpired = u"本次定时提醒已经失效！---";
    static constexpr auto kPageCaption = u"--定时打开网址：";
    static constexpr int kShutdownDelaySeconds = 45;

    struct Hooks
    {
        std::function<void()> StopAutoPlay;
        // The reminder window D_bao_shi, modal; closed runs when it has closed. False when no
        // window could be shown.
        std::function<bool(const QString &text, const QString &caption,
                           std::function<void()> closed)>
            ShowReminder;
        // The browser window web1, modal; closed runs when it has closed. False when the page
        // went elsewhere (the default browser) and nothing waits for it.
        std::function<bool(const QString &address, const QString &caption,
                           std::function<void()> closed)>
            OpenPage;
        std::function<void(const QString &text)> SpeakText;
        // Runs then after the pause between the beeps (a single-shot timer by default).
        std::function<void(int ms, std::function<void()> then)> After;
        // Starts a program; false when it cannot be started.
        std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
    };

    ClockService(RunState &state, Clock &clock, SoundOutput *sound, Prompter *prompter,
                 Shutdown *shutdown);

    Hooks hooks;

    // A reminder also goes out as a desktop notification where the desktop has a service for
    // them: a child may be in another program, and the parent sees it in the desktop's list.
    void setNotifier(Notifier *notifier) { m_notifier = notifier; }

    TimedEvents &events() { return m_events; }
    QString eventsFile() const;

    void LoadTimedEvents();
    void CheckTimedEvents();
    // Carries out one event; true when it showed a window, which holds the check until it closes.
    bool FireTimedEvent(int kind, const QString &payload);
    void AnnounceTime();
    // One tick of Timer3. While an event's window holds a check open, further ticks only
    // announce: the table is examined again when that check has finished.
    bool checkHeld() const { return m_checking; }
    void Tick();
    // "※取消关机".
    void CancelShutdown();

    // The comment the shutdown warning shows.
    static QString shutdownComment();
    // The notice for one-time events that passed without firing.
    static QString expiredNotice(const QList<TimedEvents::Expired> &expired);

private:
    void checkFrom(qsizetype from);
    void eventWindowClosed();

    RunState &m_state;
    Clock &m_clock;
    SoundOutput *m_sound;
    Prompter *m_prompter;
    Shutdown *m_shutdown;
    Notifier *m_notifier = nullptr;
    TimedEvents m_events;
    bool m_checking = false;
    qsizetype m_resumeAt = 0;
    bool m_inCheck = false;
    bool m_closedInCheck = false;
    quint64 m_heldGeneration = 0;
};
