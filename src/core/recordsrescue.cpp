/*
 * Writes, finds and reads back rescue copies of a user's records in a folder shared by all users.
 * Each copy is named by a 12-character SHA-1 prefix of the user folder, a time stamp and a
 * two-digit counter. keep writes the copies; find lists one folder's copies in time order, which
 * notice turns into the start message and recordLineOf reads back.
 */
#include "core/recordsrescue.h"

#include "text/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace RecordsRescue {

namespace {

constexpr auto kNotice = u"上次退出时生字表未能保存，已另存为：";

// Copies of different user folders side by side: the name starts with a digest of the folder,
// whatever characters the folder's own name holds.
QString prefixOf(const QString &userFolder)
{
    // The absolute path is used, not the canonical one, so keep and find must be given the same
    // spelling of the folder.
    const QByteArray path = QFileInfo(userFolder).absoluteFilePath().toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

QString defaultFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rule asks.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::home().filePath(u".local/share"_s);
    return QDir(data).filePath(u"Miroka/rescue"_s);
}

QString keep(const CharacterRecords &records, const QString &userFolder,
             const QString &rescueFolder, const QDateTime &now)
{
    if (!QDir().mkpath(rescueFolder))
        return QString();
    const QString stem = prefixOf(userFolder) + u'-' + now.toString(u"yyyyMMdd-HHmmss"_s);
    const QDir folder(rescueFolder);
    // Up to 99 copies per second: n=1 gives "-01.txt", n=12 gives "-12.txt"; when all 99 names are
    // taken, nothing is written and the path is empty.
    for (int n = 1; n < 100; ++n) {
        // Two digits, so that the names keep sorting by their time.
        const QString name = stem + u"-%1.txt"_s.arg(n, 2, 10, QLatin1Char('0'));
        const QString path = folder.filePath(name);
        // A name held by any entry, file or not, is skipped, so an earlier copy is never written
        // over.
        if (QFileInfo::exists(path) || TextFile::isOtherThanFile(path))
            continue;
        const QStringList lines {QDir::toNativeSeparators(QFileInfo(userFolder).absoluteFilePath()),
                                 records.recordLine()};
        return TextFile::writeLines(path, lines) ? path : QString();
    }
    return QString();
}

QStringList find(const QString &userFolder, const QString &rescueFolder)
{
    const QDir folder(rescueFolder);
    QStringList copies;
    // The names sort by their time.
    for (const QString &name :
         folder.entryList({prefixOf(userFolder) + u"-*.txt"_s}, QDir::Files, QDir::Name))
        copies.append(folder.filePath(name));
    return copies;
}

QString notice(const QStringList &copies)
{
    if (copies.isEmpty())
        return QString();
    QStringList shown;
    for (const QString &copy : copies)
        shown.append(QDir::toNativeSeparators(copy));
    return QString::fromUtf16(kNotice) + u"\r\n"_s + shown.join(u"\r\n"_s);
}

QString recordLineOf(const QString &copy)
{
    // At most two lines are read; a copy with fewer than two gives an empty line.
    const auto lines = TextFile::readLines(copy, 2);
    return lines && lines->size() == 2 ? lines->at(1) : QString();
}

} // namespace RecordsRescue
