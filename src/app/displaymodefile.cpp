#include "app/displaymodefile.h"

#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DisplayModeFile {

QString path(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user/分辨率.txt"_s);
}

QString lineOf(const DisplayModeRecord &mode)
{
    return QString::number(mode.width) + u'#' + QString::number(mode.height) + u'#'
        + QString::number(mode.colourDepth) + u'#' + QString::number(mode.refreshRate);
}

Outcome ApplyDisplayModeFile(const QString &programFolder, DisplayModeRecord &record)
{
    const QString file = path(programFolder);
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        TextFile::writeLines(file, {lineOf(record)});
        return Outcome::Created;
    }
    if (record.width > 800)
        return Outcome::WideScreen;
    const auto lines = TextFile::readLines(file);
    // A file that cannot be read may still hold the first login's mode: it stays for a parent
    // to repair, and nothing is restored from it.
    if (!lines)
        return Outcome::Unreadable;
    const QString last = lines && !lines->isEmpty() ? lines->constLast() : QString();
    if (last.isEmpty()) {
        TextFile::clearReadOnly(file);
        QFile::remove(file);
        return Outcome::Deleted;
    }
    const QStringList fields = last.split(u'#');
    if (fields.size() != 4)
        return Outcome::Ignored;
    // A field that is no number would switch the screen to nonsense: the line is left alone.
    bool ok[4] = {};
    DisplayModeRecord mode;
    mode.width = fields[0].trimmed().toInt(&ok[0]);
    mode.height = fields[1].trimmed().toInt(&ok[1]);
    mode.colourDepth = fields[2].trimmed().toShort(&ok[2]);
    mode.refreshRate = fields[3].trimmed().toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || mode.width <= 0 || mode.height <= 0)
        return Outcome::Ignored;
    record = mode;
    return Outcome::Restore;
}

} // namespace DisplayModeFile
