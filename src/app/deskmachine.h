#pragma once

// The states of the full-screen desk and what each event does in them. The window carries the
// actions out; this class only decides, so that every transition is testable on its own.
class DeskMachine
{
public:
    // Outside full-screen mode the state stays where the last exit left it: desk (home before
    // the first entry).
    enum class State { Home, Desk, Closing };

    enum class Action {
        None,
        OpenWindow, // the area's window as a dialog
        AskParent, // the parent code; nothing opens on this click
        DeskTransition, // the desk picture sweeps in
        ToggleSway,
        StartClosing, // the closing screen
        EndClosing, // back to the normal window
    };

    State state() const { return m_state; }

    void entered() { m_state = State::Home; } // EnterFullScreen
    void left() { m_state = State::Desk; } // LeaveFullScreen

    // A mouse press on the window in full-screen mode over an area (or -1).
    Action press(bool leftButton, int area, bool parentVerified);
    // The exit picture, after the lock was offered when closed.
    Action exitPicture(bool exitAllowed);
    // Labels are spoken under the pointer except on the closing screen.
    bool speaksLabels() const { return m_state != State::Closing; }

private:
    State m_state = State::Home;
};
