/*
 * Registers the practice window's factory. Each call assembles the window's dependencies from the
 * program data and services, and its hooks back into the main window and frame. It then forwards
 * every character the child writes to the child's memory. All practice windows made during the run
 * share one stroke-check flag.
 */
#include "activities/frm_lianxi.h"
#include "app/childmemory.h"
#include "app/fontaliases.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"
#include "core/runstate.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Maps the practice window's three outcomes one to one onto the memory's own writing outcomes.
ChildMemory::Writing writingOutcome(frm_lianxi::Written written)
{
    switch (written) {
    case frm_lianxi::Written::Passed:
        return ChildMemory::Writing::Passed;
    case frm_lianxi::Written::Failed:
        return ChildMemory::Writing::Failed;
    case frm_lianxi::Written::Learnt:
        return ChildMemory::Writing::Learnt;
    }
    // A value outside the three enumerators is recorded as a failure.
    return ChildMemory::Writing::Failed;
}

} // namespace

void registerPracticeWindow(WindowContext &context)
{
    MainFrame &frame = context.frame;
    formmain &main = context.main;
    RunState &state = context.state;
    ProgramData &data = context.data;
    const Services services = context.services;
    const QString programFolder = context.programFolder;
    // The parent's stroke check stays as it was set for the rest of the run.
    auto strokeCheck = std::make_shared<bool>(false);

    // The lambda holds a copy of the shared pointer. The flag therefore survives the end of
    // registration, and each practice window gets the same bool.
    frame.setWindow(QString::fromUtf16(MainFrame::kPracticeWindow),
                    [&frame, &main, &state, &data, services, programFolder,
                     strokeCheck](QWidget *parent) -> QWidget * {
                        frm_lianxi::Deps deps;
                        deps.state = &state;
                        deps.prompter = services.prompter;
                        deps.output = &data.output();
                        deps.store = &data.store;
                        deps.speaker = &data.speaker;
                        deps.pinyin = &data.pinyin;
                        deps.dictionary = &data.dictionary;
                        deps.tempFolder = &data.tempFolder;
                        // The key is copied into the deps, so the window does not depend on the
                        // program data for it.
                        deps.containerKey = data.containerKey;
                        deps.programFolder = programFolder;

                        frm_lianxi::Hooks hooks;
                        hooks.switchDisplayTo800x600 = [&main] { main.SetFullScreenDisplay(); };
                        hooks.restoreDisplayMode = [&main] { main.RestoreDisplay(); };
                        hooks.fontAvailable = &FontAliases::familyIsUsed;
                        // Asks for the settings window on a given tab by the name settings + ":" +
                        // tab, e.g. ":3" for tab 3. When the frame cannot open that name, it falls
                        // back to the plain settings window.
                        hooks.openSettings = [&frame](int tab) {
                            const QString settings = QString::fromUtf16(MainFrame::kSettingsWindow);
                            if (!frame.openWindow(settings + u':' + QString::number(tab)))
                                frame.openWindow(settings);
                        };
                        // The parent check's answer arrives later through the callback, which is
                        // handed on to the frame unchanged.
                        hooks.verifyParent = [&frame](std::function<void(bool)> answer) {
                            frame.VerifyParent(std::move(answer));
                        };
                        auto *window
                            = new frm_lianxi(deps, std::move(hooks), strokeCheck.get(), parent);
                        // The memory is fetched when the window is made, not at registration.
                        ChildMemory *memory = &main.memory();
                        // Using memory as the connection's context means Qt drops the connection
                        // if the memory is destroyed before the window.
                        QObject::connect(window, &frm_lianxi::characterWritten, memory,
                                         [memory](const QString &c, frm_lianxi::Written w) {
                                             memory->written(c, writingOutcome(w));
                                         });
                        return window;
                    });
}
