/*
 * Runs the clock's per-second work: Tick checks the timed-event table through checkFrom unless a
 * check is held, then speaks the time announcement. When FireTimedEvent reports an open window,
 * checkFrom stores where the table check stopped and the table's generation, and eventWindowClosed
 * resumes from there. The m_inCheck and m_closedInCheck flags catch a window that closes before
 * the table check returns, so the resume happens in checkFrom's loop rather than as a nested
 * check.
 */
#include "clock/clockservice.h"

#include "clock/timeannouncement.h"
#include "core/runstate.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/prompter.h"
#include "platform/shutdown.h"
#include "platform/soundoutput.h"

#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

ClockService::ClockService(RunState &state, Clock &clock, SoundOutput *sound, Prompter *prompter,
                           Shutdown *shutdown)
    : m_state(state), m_clock(clock), m_sound(sound), m_prompter(prompter), m_shutdown(shutdown)
{
    // The service is the timer's context, so a pending step is dropped if the service is destroyed
    // first.
    hooks.After = [this](int ms, std::function<void()> then) {
        QTimer::singleShot(ms, Qt::PreciseTimer, this, std::move(then));
    };
    hooks.StartProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

QString ClockService::eventsFile() const
{
    // With no user folder the path is empty: loading then leaves the table empty, and checks save
    // nothing.
    if (m_state.userFolder.isEmpty())
        return QString();
    return TimedEvents::filePath(m_state.userFolder);
}

void ClockService::LoadTimedEvents()
{
    m_events.LoadTimedEvents(eventsFile());
}

void ClockService::CheckTimedEvents()
{
    checkFrom(0);
}

void ClockService::checkFrom(qsizetype from)
{
    m_checking = true;
    for (;;) {
        m_inCheck = true;
        m_closedInCheck = false;
        const auto result = m_events.CheckTimedEvents(
            [this] { return m_clock.now(); },
            [this](int kind, const QString &payload) { return FireTimedEvent(kind, payload); },
            eventsFile(), from);
        m_inCheck = false;
        if (!result.expired.isEmpty() && m_prompter)
            m_prompter->message(expiredNotice(result.expired));
        // A negative resumeAt means no fired event kept a window open.
        if (result.resumeAt < 0)
            break;
        // A window that closed at once (or could not stay) does not hold the check.
        if (m_closedInCheck) {
            // Example: the window of the event at index 3 closed before the table check returned,
            // with resumeAt 4, so the next pass starts at 4 at once.
            from = result.resumeAt;
            continue;
        }
        m_resumeAt = result.resumeAt;
        m_heldGeneration = m_events.generation();
        return; // held by the event's window
    }
    m_checking = false;
}

void ClockService::eventWindowClosed()
{
    // Called from inside the table check: only flag it, and checkFrom's loop goes on from
    // resumeAt.
    if (m_inCheck) {
        m_closedInCheck = true;
        return;
    }
    if (!m_checking)
        return;
    // A table replaced while the event was shown is examined afresh by the next tick.
    if (m_events.generation() != m_heldGeneration) {
        m_checking = false;
        return;
    }
    checkFrom(m_resumeAt);
}

bool ClockService::FireTimedEvent(int kind, const QString &payload)
{
    // The close callback may run after this service is gone; the guarded pointer then makes it do
    // nothing.
    const QPointer<ClockService> self(this);
    auto closed = [self] {
        if (self)
            self->eventWindowClosed();
    };
    const QString alarm = m_state.settings.alarmSound;
    if (!alarm.isEmpty() && m_sound)
        m_sound->playMedia(alarm);
    switch (kind) {
    case TimedEvents::Reminder: {
        if (!m_state.fullScreen && hooks.StopAutoPlay)
            hooks.StopAutoPlay();
        const QString caption
            = QString::fromUtf16(kReminderCaption) + m_clock.now().toString(u"yyyy-M-d H:mm:ss"_s);
        // Before the window: it is modal and holds this check until it has closed.
        if (m_notifier)
            m_notifier->notify(caption, payload);
        return hooks.ShowReminder && hooks.ShowReminder(payload, caption, closed);
    }
    case TimedEvents::Program: {
        // The command line is split as a shell would, but no shell ever runs it.
        QStringList arguments = QProcess::splitCommand(payload);
        const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
        const bool started
            = !program.isEmpty() && hooks.StartProgram && hooks.StartProgram(program, arguments);
        if (!started && m_prompter)
            m_prompter->message(QString::fromUtf16(kProgramError));
        break;
    }
    case TimedEvents::WebPage: {
        const QString caption = m_state.currentUserName() + u"--"_s + RunState::programTitle()
            + QString::fromUtf16(kPageCaption) + payload;
        return hooks.OpenPage && hooks.OpenPage(payload, caption, closed);
    }
    case TimedEvents::PowerOff:
        if (m_shutdown)
            m_shutdown->schedule(kShutdownDelaySeconds, shutdownComment());
        break;
    default:
        break;
    }
    // Program, power-off and unknown kinds open no window, so they never hold the check.
    return false;
}

void ClockService::AnnounceTime()
{
    const auto options = TimeAnnouncement::Options::fromSettings(m_state.settings);
    const QString sentence = TimeAnnouncement::sentence(m_clock.now(), options);
    // Empty except in the first second of a full hour (or half hour when wanted), so most ticks
    // stop here.
    if (sentence.isEmpty())
        return;
    auto speak = [this, sentence] {
        if (hooks.SpeakText)
            hooks.SpeakText(sentence);
    };
    if (!options.beep || !m_sound || !hooks.After) {
        speak();
        return;
    }
    // Three beeps half a second apart, the sentence with the last one.
    m_sound->playTone(1000, 500);
    // Each step runs 500 ms after the previous one through After and uses this and m_sound, so it
    // counts on After dropping it once the service is gone, as the default hook does.
    hooks.After(500, [this, speak] {
        m_sound->playTone(1000, 500);
        hooks.After(500, [this, speak] {
            m_sound->playTone(1500, 500);
            speak();
        });
    });
}

void ClockService::Tick()
{
    if (m_state.settings.timeFunctionsOff)
        return;
    if (!m_checking)
        CheckTimedEvents();
    AnnounceTime();
}

void ClockService::CancelShutdown()
{
    if (m_shutdown)
        m_shutdown->cancel();
    if (m_sound)
        m_sound->stopMedia();
}

QString ClockService::shutdownComment()
{
    const QString title = RunState::programTitle();
    return title
        + u"提醒您：定时关机已经启动，如果要取消请点【开始】再点【运行】输入：【shutdown -c】就能取消本次关机！--【或在屏幕右下角右键点 "_s
        + title + u"图标，选（取消定时关机）】"_s;
}

QString ClockService::expiredNotice(const QList<TimedEvents::Expired> &expired)
{
    // One block per expired event, with date, time and payload on separate lines; the blocks are
    // split by a blank line.
    QStringList notices;
    for (const auto &e : expired)
        notices.append(QString::fromUtf16(kExpired) + u"\r\n日期："_s + e.date + u"\r\n时间："_s
                       + e.time + u"\r\n事件："_s + e.payload);
    return notices.join(u"\r\n\r\n"_s);
}
