#include "app/fontaliases.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "core/runstate.h"
#include "platform/atspipickupsource.h"
#include "platform/dbusnotifier.h"
#include "platform/desktopbrowser.h"
#include "platform/linuxclocksetter.h"
#include "platform/localinstancechannel.h"
#include "platform/nullpickupsource.h"
#include "platform/procprocesstable.h"
#include "platform/qthttpclient.h"
#include "platform/qtprompter.h"
#include "platform/quitsignals.h"
#include "platform/sdlsoundoutput.h"
#include "platform/seededrandom.h"
#include "platform/stylesheetskinengine.h"
#include "platform/systemclock.h"
#include "platform/systemshutdown.h"
#include "platform/tcpconnectivity.h"
#include "platform/x11keyboardfilter.h"
#include "platform/xdgautostart.h"
#include "platform/xdgmachinestore.h"
#include "platform/xrandrdisplaymode.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The font names the windows ask for resolve through the alias file beside the executable;
    // fontconfig reads it once, before the first font is looked up.
    FontAliases::useConfigFile(
        QFileInfo(QFileInfo(u"/proc/self/exe"_s).canonicalFilePath()).path());
    QApplication app(argc, argv);
    QtTranslations::install(app);
    QApplication::setApplicationName(RunState::programTitle());
    QApplication::setApplicationVersion(RunState::version());
    // The installed desktop entry and icon carry this name: desktops match the windows, the
    // tray icon and the notifications to them.
    const QString desktopId = u"io.github.miroka.Miroka"_s;
    QGuiApplication::setDesktopFileName(desktopId);
    // Windows are hidden and shown on purpose ("/h", the tray): only the shutdown ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    RunState state;
    QtPrompter prompter(RunState::programTitle());
    SystemClock clock;
    XdgAutostart autostart(RunState::programTitle());
    LocalInstanceChannel instances;
    // Started once the login window is on the screen: the sound library takes longer to start
    // than the window takes to appear, and nothing sounds before a child has logged in.
    SdlSoundOutput sound(SdlSoundOutput::Start::Later);
    StyleSheetSkinEngine skins;
    DesktopBrowser browser;
    TcpConnectivity network;
    SeededRandom random;
    ProcProcessTable processes;
    X11KeyboardFilter keyboard;
    XdgMachineStore machine(RunState::programTitle());
    // The screen text capture reads X11 and the accessibility bus; other desktops have none.
    std::unique_ptr<PickupSource> pickup;
    if (QGuiApplication::platformName() == u"xcb")
        pickup = std::make_unique<AtspiPickupSource>();
    else
        pickup = std::make_unique<NullPickupSource>();
    Services services;
    services.prompter = &prompter;
    services.clock = &clock;
    services.autostart = &autostart;
    services.instances = &instances;
    services.sound = &sound;
    services.skins = &skins;
    services.browser = &browser;
    services.network = &network;
    services.random = &random;
    services.processes = &processes;
    services.keyboard = &keyboard;
    services.machine = &machine;
    services.pickup = pickup.get();
    SystemShutdown shutdown;
    LinuxClockSetter clockSetter;
    QtHttpClient http;
    services.shutdown = &shutdown;
    services.clockSetter = &clockSetter;
    services.http = &http;
    XRandrDisplayMode display;
    services.display = &display;
    DBusNotifier notifier(RunState::programTitle(), desktopId);
    services.notifier = &notifier;

    Startup startup(state, services, QCoreApplication::applicationDirPath(),
                    Startup::argumentString(QCoreApplication::arguments()));
    QObject::connect(&startup, &Startup::endRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&startup, &Startup::loginShown, &app, [&sound] { sound.start(); });
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &startup, &Startup::EndRun);
    // The session manager ends the run: the child's day is saved all the same.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &startup,
                     [&startup] { startup.EndRun(); });
    startup.begin();
    return app.exec();
}
