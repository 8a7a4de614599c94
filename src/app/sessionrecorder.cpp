#include "app/sessionrecorder.h"

#include "activities/frm_suanshu.h"
#include "app/childmemory.h"
#include "app/fullscreendesk.h"
#include "app/mainframe.h"
#include "core/runstate.h"

namespace {

// The windows whose time is the child's activity; any other (the settings, the editors) is
// the parent's, and counts for nothing.
bool activityOf(const QString &window, Activity &activity)
{
    static const QList<std::pair<const char16_t *, Activity>> kWindows = {
        {MainFrame::kReadingWindow, Activity::Reading},
        {MainFrame::kPracticeWindow, Activity::Practice},
        {MainFrame::kQuizWindow, Activity::Quiz},
        {MainFrame::kArithmeticWindow, Activity::Arithmetic},
    };
    for (const auto &[name, a] : kWindows)
        if (window == QStringView(name)) {
            activity = a;
            return true;
        }
    return false;
}

} // namespace

SessionRecorder::SessionRecorder(const Clock &clock, const RunState &state, MainFrame &frame,
                                 ChildMemory &memory, QObject *parent)
    : QObject(parent), m_state(state), m_log(clock)
{
    connect(&memory, &ChildMemory::opened, this, &SessionRecorder::begin);
    connect(&frame, &MainFrame::windowOpened, this, &SessionRecorder::windowOpened);
    connect(&frame, &MainFrame::windowClosed, this, &SessionRecorder::windowClosed);
}

// A main window deleted without its shutdown (a test's) leaves the session open, as a kill
// does: the clock may already be gone.
SessionRecorder::~SessionRecorder() = default;

void SessionRecorder::begin()
{
    if (m_state.userFolder.isEmpty())
        return;
    // The log's connection is its own: a log that cannot be written leaves the review alone.
    if (m_log.open(m_state.userFolder).outcome == MemoryDatabase::Outcome::Failed)
        return;
    m_log.beginSession();
    follow();
}

void SessionRecorder::end()
{
    m_log.endSession();
    m_log.close();
}

void SessionRecorder::watchDesk(FullScreenDesk *desk)
{
    connect(desk, &FullScreenDesk::entered, this, [this] {
        m_onDesk = true;
        follow();
    });
    connect(desk, &FullScreenDesk::left, this, [this] {
        m_onDesk = false;
        follow();
    });
}

void SessionRecorder::windowOpened(const QString &name, QWidget *window)
{
    m_windows.append(name);
    if (auto *drill = qobject_cast<frm_suanshu *>(window))
        connect(drill, &frm_suanshu::setScored, this,
                [this](const QString &kind, int right, int total) {
                    m_log.recordArithmetic(kind, right, total);
                });
    follow();
}

void SessionRecorder::windowClosed(const QString &name)
{
    const qsizetype at = m_windows.lastIndexOf(name);
    if (at >= 0)
        m_windows.removeAt(at);
    follow();
}

void SessionRecorder::follow()
{
    if (!m_log.isOpen() || !m_log.inSession())
        return;
    if (m_windows.isEmpty()) {
        m_log.beginActivity(m_onDesk ? Activity::Desk : Activity::Main);
        return;
    }
    Activity activity;
    if (activityOf(m_windows.constLast(), activity))
        m_log.beginActivity(activity);
    else
        m_log.endActivity();
}
