#include "platform/privatetempfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString parentOf(const QString &base)
{
    return base.isEmpty() ? QDir::tempPath() : base;
}

} // namespace

PrivateTempFolder::PrivateTempFolder(const QString &base)
{
    const QString parent = parentOf(base);
    removeLeftovers(parent);
    const QString stamp = processStamp(::getpid());
    // mkdtemp makes the folder with mode 0700 and a name no one can predict, and fails rather
    // than reuse anything that is already there.
    const QString name = stamp.isEmpty() ? u"miroka-XXXXXX"_s : u"miroka-%1-XXXXXX"_s.arg(stamp);
    QByteArray pattern = QFile::encodeName(QDir(parent).filePath(name));
    if (!::mkdtemp(pattern.data()))
        return;
    const QString made = QFile::decodeName(pattern);
    if (!isPrivateFolder(made)) {
        QDir(made).removeRecursively();
        return;
    }
    m_path = made;
}

PrivateTempFolder::~PrivateTempFolder()
{
    if (!m_path.isEmpty() && isPrivateFolder(m_path))
        QDir(m_path).removeRecursively();
}

QString PrivateTempFolder::filePath(const QString &name) const
{
    if (m_path.isEmpty() || name.isEmpty() || name.contains(u'/') || name == u"."_s
        || name == u".."_s)
        return QString();
    return QDir(m_path).filePath(name);
}

bool PrivateTempFolder::isPrivateFolder(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString PrivateTempFolder::processStamp(qint64 pid)
{
    if (pid <= 0)
        return QString();
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    // The command name in brackets may hold spaces and brackets: the fields count from the last
    // closing bracket, where the third field (the state) begins; the start time is field 22.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return QString();
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    constexpr int kStartTime = 22 - 3;
    if (fields.size() <= kStartTime)
        return QString();
    bool ok = false;
    const qulonglong start = fields[kStartTime].toULongLong(&ok);
    return ok ? u"%1-%2"_s.arg(pid).arg(start) : QString();
}

int PrivateTempFolder::removeLeftovers(const QString &base)
{
    // Without /proc no process can be told apart from another: keep everything.
    if (processStamp(::getpid()).isEmpty())
        return 0;
    static const QRegularExpression kName(u"^miroka-([0-9]{1,10})-([0-9]{1,20})-[A-Za-z0-9]{6}$"_s);
    const QDir parent(parentOf(base));
    int removed = 0;
    const QStringList names
        = parent.entryList({u"miroka-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = kName.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = parent.filePath(name);
        if (!isPrivateFolder(path))
            continue;
        // The same process id with another start time is a later process that reuses the id.
        const QString stamp = match.captured(1) + u'-' + match.captured(2);
        if (processStamp(match.captured(1).toLongLong()) == stamp)
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}
