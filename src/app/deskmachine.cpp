/*
 * Decides each event from the current state alone, changing the state where the event calls for
 * it; the window then carries out the returned action.
 */
#include "app/deskmachine.h"

#include "app/deskareas.h"

DeskMachine::Action DeskMachine::press(bool leftButton, int area, bool parentVerified)
{
    // On the closing screen any press, of any button and anywhere, ends it.
    if (m_state == State::Closing) {
        m_state = State::Desk;
        return Action::EndClosing;
    }
    if (!leftButton)
        return Action::None;
    if (area >= 0) {
        if (DeskAreas::needsParent(area) && !parentVerified)
            return Action::AskParent;
        return Action::OpenWindow;
    }
    if (m_state == State::Home) {
        m_state = State::Desk;
        return Action::DeskTransition;
    }
    return Action::ToggleSway;
}

DeskMachine::Action DeskMachine::exitPicture(bool exitAllowed)
{
    if (!exitAllowed || m_state == State::Closing)
        return Action::None;
    m_state = State::Closing;
    return Action::StartClosing;
}
