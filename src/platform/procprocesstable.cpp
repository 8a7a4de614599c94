#include "platform/procprocesstable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Plain system calls: the guard lists every process twice a second, and QFile's machinery
// costs several times the reading itself.
QByteArray readSmall(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t got = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return got > 0 ? QFile::decodeName(QByteArray(buffer, got)) : QString();
}

} // namespace

ProcProcessTable::ProcProcessTable(QString procRoot)
    : m_proc(std::move(procRoot)), m_self(qint64(getpid())), m_uid(getuid())
{
    bool ok = false;
    const qint64 root = qEnvironmentVariable(kConfinementVariable).trimmed().toLongLong(&ok);
    if (ok && root > 1)
        m_confinement = root;
}

std::optional<ProcProcessTable::Status> ProcProcessTable::statusOf(qint64 pid) const
{
    const QString dir = m_proc + u'/' + QString::number(pid);
    // "pid (comm) state ppid ..." where comm may hold spaces and parentheses.
    const QByteArray stat = readSmall(dir + u"/stat"_s);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).simplified().split(' ');
    // After the comm: state is field 0, ppid field 1, starttime field 19.
    if (fields.size() < 20)
        return std::nullopt;
    Status status;
    status.parent = fields.at(1).toLongLong();
    status.startTime = fields.at(19).toULongLong();
    status.ended = fields.at(0) == "Z" || fields.at(0) == "X";

    // Both the real and the effective owner must be this user for the process to count as his.
    const QByteArray text = readSmall(dir + u"/status"_s);
    const qsizetype at = text.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const QList<QByteArray> ids
        = text.mid(at + 5, text.indexOf('\n', at + 1) - at - 5).simplified().split(' ');
    if (ids.size() < 2)
        return std::nullopt;
    const uid_t real = uid_t(ids.at(0).toULong());
    const uid_t effective = uid_t(ids.at(1).toULong());
    status.uid = real == effective ? real : uid_t(-1);
    return status;
}

QString ProcProcessTable::nameOf(qint64 pid) const
{
    const QString dir = m_proc + u'/' + QString::number(pid);
    QString target = linkTarget(dir + u"/exe"_s);
    if (target.endsWith(u" (deleted)"_s))
        target.chop(10);
    QString name = target.mid(target.lastIndexOf(u'/') + 1);
    if (name.isEmpty())
        name = QString::fromLocal8Bit(readSmall(dir + u"/comm"_s)).trimmed();
    return name.toUpper();
}

bool ProcProcessTable::mayEnd(qint64 pid, const Status &status,
                              const QHash<qint64, qint64> &parents) const
{
    if (pid == m_self || m_ancestors.contains(pid) || status.uid != m_uid)
        return false;
    if (!m_confinement)
        return m_uid != 0;
    // Only strict descendants of the confining process.
    qint64 up = status.parent;
    for (int depth = 0; up > 1 && depth < 4096; ++depth) {
        if (up == *m_confinement)
            return true;
        up = parents.value(up, 0);
    }
    return false;
}

QList<ProcessTable::Process> ProcProcessTable::list()
{
    QList<std::pair<qint64, Status>> found;
    QHash<qint64, qint64> parents;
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
    for (const qint64 pid : std::as_const(pids)) {
        if (const auto status = statusOf(pid)) {
            parents.insert(pid, status->parent);
            if (!status->ended)
                found.append({pid, *status});
        }
    }

    // The ancestors, anew each time: a parent that ended leaves this program to another one.
    m_ancestors.clear();
    for (qint64 up = parents.value(m_self, 0); up > 0 && !m_ancestors.contains(up);
         up = parents.value(up, 0))
        m_ancestors.insert(up);

    QList<Process> processes;
    m_endable.clear();
    for (const auto &[pid, status] : found) {
        const QString name = nameOf(pid);
        if (name.isEmpty())
            continue;
        const bool endable = mayEnd(pid, status, parents);
        processes.append({pid, name, endable});
        if (endable)
            m_endable.insert(pid, status.startTime);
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
        || m_endable.value(process.pid) != status->startTime)
        return false;
    if (m_uid == 0 && !m_confinement)
        return false;
    return ::kill(pid_t(process.pid), SIGKILL) == 0;
}
