#pragma once

#include "memory/sessionlog.h"

#include <QObject>
#include <QStringList>

class ChildMemory;
class Clock;
class FullScreenDesk;
class MainFrame;
class QWidget;
struct RunState;

// Writes the logged-in child's session log from what the main window already knows: the login
// (the child's memory opened) and the logout, the activity windows the frame opens and closes,
// the full-screen desk, and the sums the arithmetic window scores. The child is in exactly one
// place at a time: the window opened last, else the desk or the main window.
class SessionRecorder : public QObject
{
    Q_OBJECT
public:
    SessionRecorder(const Clock &clock, const RunState &state, MainFrame &frame,
                    ChildMemory &memory, QObject *parent = nullptr);
    ~SessionRecorder() override;

    // The desk is made when first used.
    void watchDesk(FullScreenDesk *desk);
    // The run ends: the stay and the session end with it.
    void end();

    SessionLog &log() { return m_log; }

private:
    void begin();
    void windowOpened(const QString &name, QWidget *window);
    void windowClosed(const QString &name);
    void follow();

    const RunState &m_state;
    SessionLog m_log;
    QStringList m_windows; // the activity and other windows open, the last on top
    bool m_onDesk = false;
};
