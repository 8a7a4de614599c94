#pragma once

#include <QWidget>

// Helpers every window of the program uses while it loads.

// KeepOnTop: the window stays above normal windows. Call it before the window is shown
// (changing the flag of a shown window hides it).
inline void KeepOnTop(QWidget *window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Centres the window on the screen it will appear on; a window larger than the screen keeps its
// top left corner (and so its title and its own buttons) on the screen.
void CentreOnScreen(QWidget *window);

// Centres the window now and again once its screen's size changes: a display mode switch lands
// after the request returns, and the window must follow onto the new screen.
void CentreOnScreenAfterModeSwitch(QWidget *window);

// Sets the icon from the icon file, the executable's path with ".ico" appended; a missing or
// unreadable file leaves the built-in icon.
void SetProgramIcon(QWidget *window);
