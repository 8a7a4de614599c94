/*
 * Registers the reading window's factory. Each window gets the tables, sound store and speaker
 * from the program data and a check for usable fonts. Its requests go back to the frame, to the
 * child's memory and to the main window's display.
 */
#include "activities/frm_yuedu.h"
#include "app/childmemory.h"
#include "app/fontaliases.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"

using namespace Qt::StringLiterals;

void registerReadingWindow(WindowContext &context)
{
    RunState &state = context.state;
    ProgramData &data = context.data;
    MainFrame &frame = context.frame;
    formmain &main = context.main;
    Prompter *prompter = context.services.prompter;
    frame.setWindow(QString::fromUtf16(MainFrame::kReadingWindow),
                    [&state, &data, &frame, &main, prompter](QWidget *parent) -> QWidget * {
                        // Without a prompter the frame receives null and no reading window is
                        // made.
                        if (!prompter)
                            return nullptr;
                        auto *window = new Frm_yuedu(state, data.pinyin, data.polyphonic,
                                                     data.store, data.speaker, *prompter, parent);
                        // The check uses the same font test as the practice window's fontAvailable
                        // hook.
                        window->setFontCheck(&FontAliases::familyIsUsed);
                        // The settings window opens on the tab the window asks for, as the
                        // timed-events item opens it on its own tab.
                        QObject::connect(
                            window, &Frm_yuedu::openSettingsRequested, &frame, [&frame](int tab) {
                                // Opens only the tab-specific name settings + ":" + tab; the
                                // result of openWindow is ignored here.
                                frame.openWindow(QString::fromUtf16(MainFrame::kSettingsWindow)
                                                 + u':' + QString::number(tab));
                            });
                        // Characters the child moves to the familiar list are recorded in the
                        // memory as they happen.
                        QObject::connect(window, &Frm_yuedu::movedToFamiliar, &main.memory(),
                                         &ChildMemory::movedToFamiliar);
                        // Full-screen and restore requests are carried out by the main window, as
                        // for the quiz.
                        QObject::connect(window, &Frm_yuedu::fullScreenDisplayRequested, &main,
                                         &formmain::SetFullScreenDisplay);
                        QObject::connect(window, &Frm_yuedu::displayRestoreRequested, &main,
                                         &formmain::RestoreDisplay);
                        return window;
                    });
}
