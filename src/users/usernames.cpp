/*
 * Checks whether a user name can serve as a folder directly inside user/ and can be stored, and
 * returns the message to show. The checks run in order, so the first one that fails picks the
 * message.
 */
#include "users/usernames.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace UserNames {

// One folder name on Linux file systems is at most 255 bytes.
constexpr qsizetype kMaxFolderNameBytes = 255;

QString refusal(const QString &name)
{
    const QString trimmed = TextFile::trimSpaces(name);
    // Names of only spaces are refused through the trimmed copy, while . and .. are compared as
    // typed.
    if (trimmed.isEmpty() || name == u"." || name == u"..")
        return QString::fromUtf16(kRefusedMessage);
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f
            || c.category() == QChar::Other_Control)
            return QString::fromUtf16(kRefusedMessage);
    }
    if (name.contains(QChar::ReplacementCharacter))
        return QString::fromUtf16(kDamagedMessage);
    // The name must come back unchanged from a round trip through the GBK code page.
    if (Gbk::decode(Gbk::encode(name)) != name)
        return QString::fromUtf16(kNotInCodePageMessage);
    // The length is measured in UTF-8 bytes.
    if (name.toUtf8().size() > kMaxFolderNameBytes)
        return QString::fromUtf16(kTooLongMessage);
    return QString();
}

bool isSafe(const QString &name)
{
    return refusal(name).isEmpty();
}

QString folderOf(const QString &programFolder, const QString &name)
{
    return QDir(programFolder).filePath(u"user/"_s + name);
}

} // namespace UserNames
