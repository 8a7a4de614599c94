/*
 * Ties the lock code, the parent file and the program guard to the platform objects; any of those
 * objects may be null and is then skipped. LoadLockFiles must run before the digest is relied on.
 * It reads the parent file, the lock file's first line and the machine store's second copy, and
 * lets LockCode::chooseDigest pick the digest in force. closeLock builds the guard's allowed list
 * before installing the keyboard filter. changeCode writes a new digest to both stores.
 */
#include "lock/parentallock.h"

#include "platform/keyboardfilter.h"
#include "platform/machinestore.h"
#include "platform/processtable.h"
#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

ParentalLock::ParentalLock(QString programFolder, Platform platform, QStringList ownNames)
    : code(LockCode::fromStore(platform.machine)), m_programFolder(std::move(programFolder)),
      m_platform(platform), m_ownNames(std::move(ownNames))
{
}

QString ParentalLock::lockFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user/locks.dat"_s);
}

void ParentalLock::LoadLockFiles()
{
    parent.load(parentFilePath());

    // The lock file's first line exactly as stored: spaces count.
    QString line;
    QFile file;
    if (TextFile::openRegular(file, lockFilePath())) {
        // Only the first 4096 bytes are read. The line ends at the first LF, and a CR before it is
        // dropped, so CRLF and LF files give the same line.
        QByteArray bytes = file.read(4096);
        const qsizetype end = bytes.indexOf('\n');
        if (end >= 0)
            bytes.truncate(end);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        line = Gbk::decode(bytes);
    }

    // Stays empty without a machine store, so chooseDigest falls back to the file line or the
    // default digest.
    std::optional<QString> second;
    if (m_platform.machine)
        second = m_platform.machine->read(QString::fromUtf16(LockCode::kDigestKey));
    code.setDigest(LockCode::chooseDigest(second, line, code.defaultDigest()));
}

bool ParentalLock::closeLock(std::function<void()> onF2)
{
    QList<ProcessTable::Process> running;
    // In stored mode no processes are listed; BuildAllowedList gets the saved list and an empty
    // running list.
    if (m_platform.processes && !parent.storedMode)
        running = m_platform.processes->list();
    guard.BuildAllowedList(parent.storedMode, parent.savedList, running, m_ownNames);
    // The allowed list is built even when there is no keyboard filter to install.
    return m_platform.keyboard && m_platform.keyboard->install(std::move(onF2));
}

void ParentalLock::removeFilter()
{
    if (m_platform.keyboard)
        m_platform.keyboard->remove();
}

bool ParentalLock::filterInstalled() const
{
    return m_platform.keyboard && m_platform.keyboard->installed();
}

QList<ProgramGuard::Ended> ParentalLock::ScanProcesses()
{
    if (!m_platform.processes)
        return {};
    return guard.ScanProcesses(*m_platform.processes);
}

ParentalLock::Change ParentalLock::changeCode(const QString &first, const QString &second)
{
    const QString a = TextFile::trimSpaces(first);
    const QString b = TextFile::trimSpaces(second);
    if (a.isEmpty() || b.isEmpty())
        return Change::Empty;
    if (a != b)
        return Change::Different;
    // The digest changes in memory before either write, so a failed write still leaves the new
    // code in force for this run.
    code.setDigest(code.digestOf(b));
    // The second copy first; only the lock file's failure is reported.
    if (m_platform.machine)
        m_platform.machine->write(QString::fromUtf16(LockCode::kDigestKey), code.digest());
    // The read-only flag is cleared first so an earlier read-only lock file can be overwritten.
    TextFile::clearReadOnly(lockFilePath());
    return TextFile::writeLines(lockFilePath(), {code.digest()}) ? Change::Saved
                                                                 : Change::FileError;
}
