#pragma once

#include <QString>
#include <optional>

// The entry that starts the program when the user logs on, named by the program title and
// holding one command line.
class Autostart
{
public:
    virtual ~Autostart() = default;

    // The stored command line; empty optional when there is no entry or it cannot be read.
    virtual std::optional<QString> read() = 0;
    virtual bool write(const QString &command) = 0;
    virtual bool remove() = 0;

    // The command line that starts the given executable with the switch (e.g. "-k"): the path
    // quoted so that spaces and shell characters in the program folder survive.
    static QString commandFor(const QString &executable, const QString &argument);

    // The program the entry starts: the launcher an install recorded in the program folder's
    // launcher.path (one absolute path) when that names an executable file, else the
    // executable itself (a build tree, or a program folder copied by hand).
    static QString launcherFor(const QString &programFolder, const QString &executable);
};
