// The user list user/user.ini: reading it never changes it, never yields more than the table
// holds, and what the table writes it reads back to the same file.
#include "core/usertable.h"
#include "fuzzfiles.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString program = subfolder(QStringLiteral("program"));
    const QString list = UserTable::listFilePath(program);
    subfolder(QStringLiteral("program/user"));
    put(list, data, size);
    const QByteArray before = bytesOf(list);

    const UserTable table = UserTable::load(program);
    require(bytesOf(list) == before, "loading changed user.ini");
    require(table.count() <= UserTable::kCapacity, "more users than the table holds");
    for (const UserEntry &e : table.entries()) {
        require(!e.name.isEmpty(), "a user without a name");
        table.indexOf(e.name);
    }

    // Written, read, written again: the second file is the first.
    require(table.save(program), "cannot save the list");
    const QByteArray first = bytesOf(list);
    const UserTable again = UserTable::load(program);
    require(again.save(program), "cannot save the list again");
    require(bytesOf(list) == first, "the saved list does not read back to itself");
    return 0;
}
