#include "activities/frm_shiti1.h"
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
            return new frm_ShiTi1(c.state, c.data.pinyin, c.data.store, c.data.speaker,
                                  *c.services.prompter, *c.services.random, parent);
        });
}
