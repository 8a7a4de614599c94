#include "app/runstate.h"
#include "app/startup.h"
#include "platform/localinstancechannel.h"
#include "platform/qtprompter.h"
#include "platform/systemclock.h"
#include "platform/xdgautostart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(RunState::programTitle());
    QApplication::setApplicationVersion(RunState::version());
    // Windows are hidden and shown on purpose ("/h", the tray): only the shutdown ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    RunState state;
    QtPrompter prompter(RunState::programTitle());
    SystemClock clock;
    XdgAutostart autostart(RunState::programTitle());
    LocalInstanceChannel instances;
    Services services {&prompter, &clock, &autostart, &instances};

    Startup startup(state, services, QCoreApplication::applicationDirPath(),
                    Startup::argumentString(QCoreApplication::arguments()));
    QObject::connect(&startup, &Startup::endRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    startup.begin();
    return app.exec();
}
