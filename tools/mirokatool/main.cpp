#include "../common/commandregistry.h"
#include "core/runstate.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // "--version" answers the program's version: the tool is shipped with it.
    QCoreApplication::setApplicationVersion(RunState::version());
    return CommandRegistry::dispatch(argc, argv);
}
