#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

class QCoreApplication;

// The subcommands of a tool. Each command's file registers itself with a static
// CommandRegistry::Add, so commands of different subsystems never share a file.
struct Command
{
    QString name;
    QString usage; // one line: the arguments after the name
    // args excludes the tool and command names; returns the exit code.
    std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)> run;
    // The application object the command runs in (one that draws needs a QGuiApplication or
    // more); none: a QCoreApplication.
    std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)> application = {};
};

namespace CommandRegistry {

QList<Command> &all();

struct Add
{
    explicit Add(Command command) { all().append(std::move(command)); }
};

// Runs the command named by argv[1]; prints the usage of every command when none matches.
// "--version" prints the tool's name and the application version, where the tool has set one.
int dispatch(int argc, char **argv);

} // namespace CommandRegistry
