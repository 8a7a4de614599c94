/*
 * Guards a user folder with an exclusive, non-blocking flock on a lock file whose name comes from
 * the folder's path. The open descriptor is the only state: tryAcquire opens and locks it, and
 * release or the destructor closes it, which drops the lock.
 */
#include "core/recordslock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

RecordsLock::RecordsLock() = default;

RecordsLock::~RecordsLock()
{
    release();
}

QString RecordsLock::lockPath(const QString &userFolder, const QString &runtimeFolder)
{
    const QFileInfo info(userFolder);
    // An existing folder uses its canonical path, so that two spellings of one folder share a
    // lock; the MD5 hex digest keeps the folder's own characters out of the file name.
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray key
        = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Md5).toHex();
    QString folder = runtimeFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(u"miroka-records-"_s + QString::fromLatin1(key) + u".lock"_s);
}

RecordsLock::Take RecordsLock::tryAcquire(const QString &userFolder)
{
    // A second call first closes the descriptor it held, so no descriptor is left open.
    release();
    const QByteArray path = QFile::encodeName(lockPath(userFolder));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return Take::Unavailable;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder has the lock; any other flock error counts as
        // Unavailable.
        const bool busy = errno == EWOULDBLOCK;
        release();
        return busy ? Take::Busy : Take::Unavailable;
    }
    return Take::Taken;
}

void RecordsLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
    m_fd = -1;
}
