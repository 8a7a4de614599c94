/*
 * Runs a tool's subcommands. Each command's static Add appends it to one shared list, and dispatch
 * looks up argv[1] in that list twice: first to build the application object the command asks for,
 * then, once that object has parsed the arguments, to run the command with the remaining
 * arguments.
 */
#include "commandregistry.h"

#include <QCoreApplication>

#include <algorithm>

namespace CommandRegistry {

QList<Command> &all()
{
    // A function-local static is built on first use, so Add objects in other files can append to
    // it during static initialisation whatever order those files start in.
    static QList<Command> commands;
    return commands;
}

int dispatch(int argc, char **argv)
{
    const auto &commands = all();
    const QString asked = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto named = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command &c) { return c.name == asked; });
    // The application object must exist before QCoreApplication::arguments() is read, and it lives
    // until dispatch returns, so the command runs inside it.
    const std::unique_ptr<QCoreApplication> app = named != commands.end() && named->application
        ? named->application(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    // For "tool animations /opt/x", name becomes "animations" and args becomes ["/opt/x"].
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString name = args.isEmpty() ? QString() : args.takeFirst();
    if (name == u"--version" && !QCoreApplication::applicationVersion().isEmpty()) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        return 0;
    }
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command &c) { return c.name == name; });
    if (found == commands.end()) {
        err << "usage:\n";
        for (const Command &c : commands)
            err << "  " << QCoreApplication::applicationName() << ' ' << c.name << ' ' << c.usage << '\n';
        return 2;
    }
    return found->run(args, out, err);
}

} // namespace CommandRegistry
