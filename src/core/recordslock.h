#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Held by the instance that has a user's records in memory, from their load to their save. A
// newer start on the same user folder waits for it before it reads the records, so that it
// reads what the older instance saved on its way out instead of the file as it was before.
class RecordsLock
{
public:
    RecordsLock();
    ~RecordsLock();
    RecordsLock(const RecordsLock &) = delete;
    RecordsLock &operator=(const RecordsLock &) = delete;

    // Takes the lock of the user folder if no other live instance holds it; false when one does
    // (Busy: the caller tries again a little later, and reads the records anyway after a while);
    // Unavailable when no lock file can be made (the records are read without one). The
    // system drops the lock of an instance that dies, so a crash never blocks the next start.
    enum class Take { Taken, Busy, Unavailable };
    Take tryAcquire(const QString &userFolder);
    bool held() const { return m_fd >= 0; }
    void release();

    // The lock file of a user folder: in the runtime folder (the user's runtime folder when
    // empty), named by the folder's path.
    static QString lockPath(const QString &userFolder, const QString &runtimeFolder = {});

private:
    int m_fd = -1;
};
