#include "users/usernames.h"

#include "text/textfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace UserNames {

// One folder name on Linux file systems is at most 255 bytes.
constexpr qsizetype kMaxFolderNameBytes = 255;

bool isSafe(const QString &name)
{
    const QString trimmed = TextFile::trimSpaces(name);
    if (trimmed.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f
            || c.category() == QChar::Other_Control)
            return false;
    }
    return name.toUtf8().size() <= kMaxFolderNameBytes;
}

QString folderOf(const QString &programFolder, const QString &name)
{
    return QDir(programFolder).filePath(u"user/"_s + name);
}

} // namespace UserNames
