/*
 * Registers the polyphonic-word editor's factory. The run state and program data are captured by
 * reference, since they outlive the frame's windows. The prompter pointer and folder are copied,
 * because the context holding them is gone after registration.
 */
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"
#include "core/runstate.h"
#include "language/dia_duo.h"

using namespace Qt::StringLiterals;

void registerPolyphonicEditor(WindowContext &context)
{
    RunState &state = context.state;
    ProgramData &data = context.data;
    Prompter *prompter = context.services.prompter;
    const QString programFolder = context.programFolder;
    context.frame.setWindow(QString::fromUtf16(MainFrame::kPolyphonicEditor),
                            [&state, &data, prompter, programFolder](QWidget *parent) -> QWidget * {
                                // Without a prompter the frame is handed null and no editor is
                                // built.
                                if (!prompter)
                                    return nullptr;
                                return new Dia_duo(data.pinyin, *prompter, programFolder,
                                                   state.saveErrorMessage, parent);
                            });
}
