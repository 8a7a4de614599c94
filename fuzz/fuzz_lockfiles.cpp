// The parent file user/jiazhang.dat and the lock file user/locks.dat, both given the input:
// reading them never changes either file, and the allowed list forms from whatever was read.
#include "fuzzfiles.h"
#include "lock/parentallock.h"
#include "lock/programlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString program = subfolder(QStringLiteral("lock"));
    subfolder(QStringLiteral("lock/user"));
    ParentalLock lock(program, {}, {QStringLiteral("MIROKA")});
    put(lock.parentFilePath(), data, size);
    put(lock.lockFilePath(), data, size);
    const QByteArray before = bytesOf(lock.lockFilePath());

    lock.LoadLockFiles();
    require(bytesOf(lock.parentFilePath()) == before, "loading changed the parent file");
    require(bytesOf(lock.lockFilePath()) == before, "loading changed the lock file");
    require(lock.code.digest().size() == 32, "the lock code is not a digest");

    // A few of the names: each look-up reads the whole list.
    const QStringList names = ProgramList::names(lock.parent.savedList).mid(0, 16);
    for (const QString &name : names)
        require(name.isEmpty() || ProgramList::contains(lock.parent.savedList, name),
                "a listed name is not on it");
    lock.closeLock({});
    if (lock.parent.storedMode)
        require(ProgramList::contains(lock.guard.allowedList, u"MIROKA"),
                "the program itself is not allowed");
    return 0;
}
