/*
 * Reads and writes the three-line parent file, where flags are stored as "True" or "False" around
 * the saved list.
 */
#include "lock/parentfile.h"

#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString flag(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

QString ParentFile::filePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user/jiazhang.dat"_s);
}

bool ParentFile::load(const QString &path)
{
    // A missing file is written with the current stored mode and saved list only; the third line
    // appears at the first save.
    if (!QFileInfo::exists(path))
        return TextFile::writeLines(path, {flag(storedMode), savedList});
    // At most three lines are read. When reading fails the fields keep their values and load
    // reports false.
    const auto lines = TextFile::readLines(path, 3);
    if (!lines)
        return false;
    // Lines arrive trimmed; only the exact "True" counts.
    if (lines->size() > 0)
        storedMode = lines->at(0) == u"True";
    if (lines->size() > 1)
        savedList = lines->at(1);
    if (lines->size() > 2)
        lockForbidden = lines->at(2) == u"True";
    return true;
}

bool ParentFile::save(const QString &path) const
{
    TextFile::clearReadOnly(path);
    return TextFile::writeLines(path, {flag(storedMode), savedList, flag(lockForbidden)});
}
