#include "platform/procprocesstable.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A process of another user may still become this user's right after it was started (a login
// or a cron job forks as root, then takes the user's identity): it is read again for so long.
constexpr int kSettlingSeconds = 10;
// The kernel's flag of its own threads in /proc/PID/stat.
constexpr quint64 kKernelThread = 0x00200000;

// Plain system calls: the guard lists every process twice a second, and QFile's machinery
// costs several times the reading itself.
QByteArray readSmall(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

QByteArray linkTarget(const QByteArray &path)
{
    char buffer[4096];
    const ssize_t got = ::readlink(path.constData(), buffer, sizeof buffer);
    return got > 0 ? QByteArray(buffer, got) : QByteArray();
}

quint64 ticksSinceBoot()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const quint64 hz = quint64(sysconf(_SC_CLK_TCK));
    return quint64(now.tv_sec) * hz + quint64(now.tv_nsec) / (1000000000 / hz);
}

QString folderOfThisExecutable()
{
    const QString exe = QFile::decodeName(linkTarget("/proc/self/exe"));
    return exe.isEmpty() ? QString() : QFileInfo(exe).path();
}

} // namespace

ProcProcessTable::ProcProcessTable(QString procRoot, QString ownFolder)
    : m_proc(std::move(procRoot)), m_ownFolder(std::move(ownFolder)), m_self(qint64(getpid())),
      m_uid(getuid())
{
    if (m_ownFolder.isEmpty())
        m_ownFolder = folderOfThisExecutable();
    bool ok = false;
    const qint64 root = qEnvironmentVariable(kConfinementVariable).trimmed().toLongLong(&ok);
    if (ok && root > 1)
        m_confinement = root;
}

std::optional<ProcProcessTable::Status> ProcProcessTable::statusOf(qint64 pid) const
{
    const QByteArray dir = QFile::encodeName(m_proc) + '/' + QByteArray::number(pid);
    // "pid (comm) state ppid ..." where comm may hold spaces and parentheses.
    const QByteArray stat = readSmall(dir + "/stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).simplified().split(' ');
    // After the comm: state is field 0, ppid field 1, flags field 6, starttime field 19.
    if (fields.size() < 20)
        return std::nullopt;
    Status status;
    status.parent = fields.at(1).toLongLong();
    status.startTime = fields.at(19).toULongLong();
    status.ended = fields.at(0) == "Z" || fields.at(0) == "X";
    status.kernel = (fields.at(6).toULongLong() & kKernelThread) != 0;

    // Both the real and the effective owner must be this user for the process to count as his.
    const QByteArray text = readSmall(dir + "/status");
    const qsizetype at = text.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const QList<QByteArray> ids
        = text.mid(at + 5, text.indexOf('\n', at + 1) - at - 5).simplified().split(' ');
    if (ids.size() < 2)
        return std::nullopt;
    status.realUid = uid_t(ids.at(0).toULong());
    const uid_t effective = uid_t(ids.at(1).toULong());
    status.uid = status.realUid == effective ? effective : uid_t(-1);
    return status;
}

ProcProcessTable::Known ProcProcessTable::examine(qint64 pid) const
{
    Known known;
    const auto status = statusOf(pid);
    if (!status)
        return known;
    known.readable = true;
    known.status = *status;
    if (!isUsers(known) || status->ended)
        return known;
    const QByteArray dir = QFile::encodeName(m_proc) + '/' + QByteArray::number(pid);
    known.exe = linkTarget(dir + "/exe");
    QString target = QFile::decodeName(known.exe);
    if (target.endsWith(u" (deleted)"_s))
        target.chop(10);
    const qsizetype slash = target.lastIndexOf(u'/');
    known.ownFolder = slash > 0 && QStringView(target).left(slash) == m_ownFolder;
    QString name = target.mid(slash + 1);
    // A program that may not be inspected (set-group-id) still has its command name.
    if (name.isEmpty())
        name = QString::fromLocal8Bit(readSmall(dir + "/comm")).trimmed();
    known.name = name.toUpper();
    return known;
}

bool ProcProcessTable::isUsers(const Known &known) const
{
    return known.readable && known.status.uid == m_uid && !known.status.kernel;
}

// Whether what is remembered of a pid may be stale.
bool ProcProcessTable::readAgain(qint64 pid, const Known &known, quint64 now) const
{
    if (isUsers(known)) {
        // The same program still, or another one run in its place. A link that cannot be read
        // may be a process caught while it ended, read as alive: only its status tells.
        const QByteArray exe
            = linkTarget(QFile::encodeName(m_proc) + '/' + QByteArray::number(pid) + "/exe");
        return exe != known.exe || exe.isEmpty();
    }
    // This user's program with borrowed rights may give them back.
    if (known.readable && known.status.realUid == m_uid && !known.status.kernel)
        return true;
    return now < known.watchUntil;
}

bool ProcProcessTable::mayEnd(qint64 pid, const Known &known) const
{
    if (pid == m_self || m_ancestors.contains(pid) || !isUsers(known))
        return false;
    // The program's own helpers, and whatever they started, belong to the program.
    bool helper = known.ownFolder;
    for (qint64 up = known.status.parent, depth = 0; up > 1 && depth < 4096; ++depth) {
        if (up == m_self) {
            if (helper)
                return false;
            break;
        }
        const auto it = m_known.constFind(up);
        if (it == m_known.cend())
            break;
        helper = helper || it->ownFolder;
        up = it->status.parent;
    }
    if (!m_confinement)
        return m_uid != 0;
    // Only strict descendants of the confining process.
    for (qint64 up = known.status.parent, depth = 0; up > 1 && depth < 4096; ++depth) {
        if (up == *m_confinement)
            return true;
        const auto it = m_known.constFind(up);
        up = it == m_known.cend() ? 0 : it->status.parent;
    }
    return false;
}

void ProcProcessTable::findAncestors()
{
    // Anew each time: a parent that ended leaves this program to another one.
    m_ancestors.clear();
    for (qint64 up = qint64(getppid()); up > 0 && !m_ancestors.contains(up);) {
        m_ancestors.insert(up);
        const auto it = m_known.constFind(up);
        up = it == m_known.cend() ? 0 : it->status.parent;
    }
}

QList<ProcessTable::Process> ProcProcessTable::list()
{
    QList<qint64> pids;
    if (DIR *dir = ::opendir(QFile::encodeName(m_proc).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            bool ok = false;
            const qint64 pid = QByteArrayView(entry->d_name).toLongLong(&ok);
            if (ok)
                pids.append(pid);
        }
        ::closedir(dir);
    }
    const QSet<qint64> present(pids.cbegin(), pids.cend());
    m_known.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });

    const quint64 now = ticksSinceBoot();
    const quint64 settling = quint64(kSettlingSeconds) * quint64(sysconf(_SC_CLK_TCK));
    const auto read = [&](qint64 pid) {
        Known known = examine(pid);
        const auto it = m_known.constFind(pid);
        if (it != m_known.cend() && it->readable == known.readable
            && it->status.startTime == known.status.startTime)
            known.watchUntil = it->watchUntil; // the same process, read again
        else
            known.watchUntil = (known.readable ? known.status.startTime : now) + settling;
        m_known.insert(pid, known);
    };
    for (const qint64 pid : std::as_const(pids)) {
        const auto it = m_known.constFind(pid);
        if (it == m_known.cend() || readAgain(pid, *it, now))
            read(pid);
    }
    // A process whose parent ended was given to another one at that moment, even while the
    // ended one waits to be reaped.
    for (const qint64 pid : std::as_const(pids)) {
        const qint64 parent = m_known.constFind(pid)->status.parent;
        if (parent <= 1)
            continue;
        const auto up = m_known.constFind(parent);
        if (up == m_known.cend() || up->status.ended)
            read(pid);
    }

    findAncestors();
    QList<Process> processes;
    m_endable.clear();
    for (const qint64 pid : std::as_const(pids)) {
        const Known &known = *m_known.constFind(pid);
        if (!isUsers(known) || known.status.ended || known.name.isEmpty())
            continue;
        const bool endable = mayEnd(pid, known);
        processes.append({pid, known.name, endable});
        if (endable)
            m_endable.insert(pid, known.status.startTime);
    }
    return processes;
}

bool ProcProcessTable::terminate(const Process &process)
{
    if (!process.mayEnd || process.pid <= 1 || process.pid == m_self
        || m_ancestors.contains(process.pid))
        return false;
    // The pid must still name the process that was listed, owned by this user.
    const auto status = statusOf(process.pid);
    if (!status || status->ended || status->uid != m_uid || !m_endable.contains(process.pid)
        || m_endable.value(process.pid) != status->startTime) {
        // Whatever the pid names now is read in full by the next listing.
        m_known.remove(process.pid);
        return false;
    }
    if (m_uid == 0 && !m_confinement)
        return false;
    return ::kill(pid_t(process.pid), SIGKILL) == 0;
}
