/*
 * Registers the settings window under three names that differ only in the first tab shown. It also
 * opens the settings straight from the learning area's requests. Each call builds a fresh window
 * with its timed-events tab and, when there is a prompter, its parent tab. The parent tab carries
 * the review settings of the logged-in child.
 */
#include "app/childmemory.h"
#include "app/formmain.h"
#include "app/frm_shezhi.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/programdata.h"
#include "app/reviewsettingssection.h"
#include "app/timedsettings.h"
#include "app/windowregistrations.h"
#include "clock/timedsettingstab.h"
#include "core/runstate.h"
#include "lock/parenttab.h"
#include "platform/autostart.h"
#include "widgets/settingstab.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// What the settings window is made from; the window context itself lives only while the
// windows are registered.
struct SettingsWindowParts
{
    // Pointers, not references, so the struct can be copied into each factory lambda.
    formmain *main;
    MainFrame *frame;
    RunState *state;
    ProgramData *data;
    Services services;
    QString programFolder;
};

// The page of tab 2 (timed events, announcements, network time).
TimedSettingsTab *makeTimedTab(const SettingsWindowParts &parts)
{
    // Rebuilds a window context from the parts, since the tab's maker takes one and the original
    // context is gone by now.
    WindowContext context {*parts.main, *parts.frame,   *parts.state,
                           *parts.data, parts.services, parts.programFolder};
    // The tab is made without a parent; it reaches the window through the deps.
    return makeTimedSettingsTab(context, nullptr);
}

// The page of tab 4 (parent code and program lists).
SettingsTab *makeParentTab(const SettingsWindowParts &parts)
{
    // Without a prompter there is no parent tab, and frm_shezhi receives null for it.
    if (!parts.services.prompter)
        return nullptr;
    auto *tab = new ParentTab(parts.main->lock(), *parts.services.prompter);
    ChildMemory *memory = &parts.main->memory();
    // The user folder is read when the window is built, so the section edits the settings of the
    // child logged in at that moment. After a save the memory takes the new settings at once.
    tab->addSection(new ReviewSettingsSection(
        ChildMemory::settingsFile(parts.state->userFolder),
        [memory](const ReviewSettings &settings) { memory->applySettings(settings); }));
    return tab;
}

// Fills the window's deps from the parts, builds both special tabs, then selects the requested
// tab.
frm_shezhi *makeSettingsWindow(const SettingsWindowParts &parts, QWidget *parent, int tab)
{
    frm_shezhi::Deps deps;
    deps.state = parts.state;
    deps.prompter = parts.services.prompter;
    deps.autostart = parts.services.autostart;
    deps.skins = parts.services.skins;
    deps.clock = parts.services.clock;
    ProgramData *data = parts.data;
    deps.speak = [data](const QString &text) { data->speaker.SpeakText(text); };
    deps.programFolder = parts.programFolder;
    // The autostart command relaunches the program with "-k", which Startup reads as the automatic
    // login of the first stored user.
    deps.autostartCommand = Autostart::commandFor(
        Autostart::launcherFor(parts.programFolder, QCoreApplication::applicationFilePath()),
        u"-k"_s);
    TimedSettingsTab *timedTab = makeTimedTab(parts);
    deps.timedTab = timedTab;
    deps.parentTab = makeParentTab(parts);
    auto *window = new frm_shezhi(std::move(deps), parent);
    // The timed tab may be null; when present, it saves through the window's OK button, which
    // exists only once the window is built.
    if (timedTab)
        timedTab->setSaveButton(window->OKButton);
    window->selectTab(tab);
    return window;
}

} // namespace

void registerSettingsWindow(WindowContext &context)
{
    // Copied into each lambda, so the factories outlive the registration context.
    const SettingsWindowParts parts {&context.main, &context.frame,   &context.state,
                                     &context.data, context.services, context.programFolder};
    context.frame.setWindow(
        QString::fromUtf16(MainFrame::kSettingsWindow),
        [parts](QWidget *parent) -> QWidget * { return makeSettingsWindow(parts, parent, 0); });
    context.frame.setWindow(QString::fromUtf16(MainFrame::kTimedSettings),
                            [parts](QWidget *parent) -> QWidget * {
                                return makeSettingsWindow(parts, parent, frm_shezhi::kTimedTab);
                            });
    context.frame.setWindow(QString::fromUtf16(frm_shezhi::kFontPageWindow),
                            [parts](QWidget *parent) -> QWidget * {
                                return makeSettingsWindow(parts, parent, frm_shezhi::kFontTab);
                            });

    // A font the main window cannot set opens the settings on their second page, the fonts,
    // without waiting for them to close.
    formmain *main = &context.main;
    // The signal's page is one-based: page 2, the fonts, becomes tab index 1.
    QObject::connect(main->learningArea, &LearningArea::settingsRequested, main,
                     [parts, main](int page) {
                         // This window is parented to the main window, not made by the frame. It
                         // deletes itself on close and is shown without blocking.
                         frm_shezhi *window = makeSettingsWindow(parts, main, page - 1);
                         window->setAttribute(Qt::WA_DeleteOnClose);
                         window->show();
                     });
}
