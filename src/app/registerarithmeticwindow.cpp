/*
 * Registers the arithmetic window's factory. The context is copied because it lives only during
 * registration, and without a random source the factory makes no window.
 */
#include "activities/frm_suanshu.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"

void registerArithmeticWindow(WindowContext &context)
{
    const WindowContext c = context;
    context.frame.setWindow(
        QString::fromUtf16(MainFrame::kArithmeticWindow), [c](QWidget *parent) -> QWidget * {
            if (!c.services.random)
                return nullptr;
            return new frm_suanshu(c.state, c.data.speaker, *c.services.random, parent);
        });
}
