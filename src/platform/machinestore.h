#pragma once

#include <QString>
#include <optional>

// A small store of named values kept outside the program folder, for the values that must
// survive a program folder being replaced (the second copy of the lock digest) and for the
// program's own settings that are no business of the user files.
class MachineStore
{
public:
    virtual ~MachineStore() = default;

    // The stored value; empty optional when there is none or the store cannot be read.
    virtual std::optional<QString> read(const QString &name) = 0;
    virtual bool write(const QString &name, const QString &value) = 0;
};
