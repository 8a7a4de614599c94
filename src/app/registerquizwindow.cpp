/*
 * Registers the quiz window's factory. It needs both a prompter and a random source, and wires the
 * window to the child's memory and to the main window's display switching.
 */
#include "activities/frm_shiti1.h"
#include "app/childmemory.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"

void registerQuizWindow(WindowContext &context)
{
    const WindowContext c = context;
    context.frame.setWindow(
        QString::fromUtf16(MainFrame::kQuizWindow), [c](QWidget *parent) -> QWidget * {
            if (!c.services.prompter || !c.services.random)
                return nullptr;
            auto *window = new frm_ShiTi1(c.state, c.data.pinyin, c.data.store, c.data.speaker,
                                          *c.services.prompter, *c.services.random, parent);
            formmain &main = c.main;
            ChildMemory *memory = &main.memory();
            // The review list is passed as a callable, so today's characters are read from the
            // memory each time the quiz asks, not once at creation.
            window->setReviewList([memory] { return memory->todayCharacters(); });
            // Each ended question goes to the memory, which records it.
            QObject::connect(window, &frm_ShiTi1::questionEnded, memory,
                             &ChildMemory::quizQuestionEnded);
            // The quiz asks the main window to switch to full screen and back; it never changes
            // the display itself.
            QObject::connect(window, &frm_ShiTi1::fullScreenDisplayRequested, &main,
                             &formmain::SetFullScreenDisplay);
            QObject::connect(window, &frm_ShiTi1::displayRestoreRequested, &main,
                             &formmain::RestoreDisplay);
            return window;
        });
}
