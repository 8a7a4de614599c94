#pragma once

#include "app/services.h"

#include <QString>

class MainFrame;
class ProgramData;
class formmain;
struct RunState;

// What a window the menus open is made from: the main window and its frame, the run state, the
// program-wide data and the platform seams.
struct WindowContext
{
    formmain &main;
    MainFrame &frame;
    RunState &state;
    ProgramData &data;
    Services services;
    QString programFolder;
};

// Each function registers one window with the frame (MainFrame::setWindow) under the name its
// menu item opens; the main window calls them all once its frame and data exist. One file each,
// so that the windows are wired apart from one another.
void registerPolyphonicEditor(WindowContext &context);
void registerReadingWindow(WindowContext &context);
void registerPracticeWindow(WindowContext &context);
void registerQuizWindow(WindowContext &context);
void registerArithmeticWindow(WindowContext &context);
void registerSettingsWindow(WindowContext &context);
void registerReportWindow(WindowContext &context);

inline void registerWindows(WindowContext &context)
{
    registerPolyphonicEditor(context);
    registerReadingWindow(context);
    registerPracticeWindow(context);
    registerQuizWindow(context);
    registerArithmeticWindow(context);
    registerSettingsWindow(context);
    registerReportWindow(context);
}
