#pragma once

class QWidget;
class TimedSettingsTab;
struct WindowContext;

// Tab 2 of the settings window ("定时报时") made from the program's own parts: the clock
// service's event table and file, the seams of the network time check, and the master switch
// that stops and starts the main window's Timer3 at once. Null when the program has no clock.
TimedSettingsTab *makeTimedSettingsTab(WindowContext &context, QWidget *parent);
