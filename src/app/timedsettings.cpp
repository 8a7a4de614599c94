/*
 * Builds the timed-announcement tab by filling its Deps from the window context: the settings, the
 * clock service's event table and file, the platform services, the support site and two callbacks
 * that reach back into the main window and the speaker. No tab is made without a clock service.
 */
#include "app/timedsettings.h"

#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/windowregistrations.h"
#include "clock/clockservice.h"
#include "clock/timedsettingstab.h"
#include "core/runstate.h"

TimedSettingsTab *makeTimedSettingsTab(WindowContext &context, QWidget *parent)
{
    ClockService *clock = context.main.clockService();
    // Without a clock service there is no event table to edit, so the caller gets null instead of
    // a tab.
    if (!clock)
        return nullptr;
    TimedSettingsTab::Deps deps;
    deps.settings = &context.state.settings;
    deps.events = &clock->events();
    deps.eventsFile = clock->eventsFile();
    deps.clock = context.services.clock;
    deps.prompter = context.services.prompter;
    deps.sound = context.services.sound;
    deps.programFolder = context.programFolder;
    deps.ownSite = context.frame.pages().supportSite;
    deps.network = {context.services.network, context.services.http, context.services.clockSetter,
                    context.services.clock};
    // The callbacks capture the state, main window and data by address rather than the context, so
    // they keep working if the context object goes before the tab does.
    RunState *state = &context.state;
    formmain *main = &context.main;
    deps.timeFunctionsSwitched = [state, main](bool off) {
        // The setting is written before the clock is stopped or started, so the flag and the clock
        // agree.
        state->settings.timeFunctionsOff = off;
        if (off)
            main->stopClock();
        else
            main->startClock();
    };
    ProgramData *data = &context.data;
    deps.speakText = [data](const QString &text) { data->speaker.SpeakText(text); };
    return new TimedSettingsTab(deps, parent);
}
