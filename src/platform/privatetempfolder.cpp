#include "platform/privatetempfolder.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

PrivateTempFolder::PrivateTempFolder(const QString &base)
{
    const QString parent = base.isEmpty() ? QDir::tempPath() : base;
    // mkdtemp makes the folder with mode 0700 and a name no one can predict, and fails rather
    // than reuse anything that is already there.
    QByteArray pattern = QFile::encodeName(QDir(parent).filePath(u"miroka-XXXXXX"_s));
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
