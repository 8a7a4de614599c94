#include "core/usertable.h"

#include "text/textfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

UserTable UserTable::fromLines(const QStringList &lines)
{
    UserTable table;
    for (QString line : lines) {
        if (table.isFull())
            break;
        // A carriage return inside a line belongs to no name or password; kept, a rewrite would
        // end the line there. Spaces it stood between come to the line's ends, where a rewritten
        // list would lose them when read: they go now.
        if (line.contains(u'\r'))
            line = TextFile::trimSpaces(line.remove(u'\r'));
        const qsizetype dash = line.indexOf(u'-');
        UserEntry entry;
        if (dash < 0) {
            entry.name = line;
        } else {
            entry.name = line.first(dash);
            // Only the second piece is the password: a VB Split keeps nothing after a second "-".
            // Spaces it ends with would end the line once the list is rewritten, where reading
            // trims them: they go now, so that the list reads back as it is written.
            const qsizetype next = line.indexOf(u'-', dash + 1);
            entry.password = line.mid(dash + 1, next < 0 ? -1 : next - dash - 1);
            while (next >= 0 && entry.password.endsWith(u' '))
                entry.password.chop(1);
        }
        if (entry.name.isEmpty())
            break;
        table.m_entries.append(entry);
    }
    return table;
}

QString UserTable::lineOf(const UserEntry &entry)
{
    return entry.name + u'-' + entry.password;
}

QString UserTable::userFolderPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user"_s);
}

QString UserTable::listFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user/user.ini"_s);
}

UserTable UserTable::load(const QString &programFolder)
{
    QDir().mkpath(userFolderPath(programFolder));
    const QString path = listFilePath(programFolder);
    // Only the lines that can become entries are decoded; the rest stays bytes.
    QByteArray rest;
    const auto lines = TextFile::readLines(path, kCapacity, TextFile::Trim::Spaces, &rest);
    if (!lines)
        return UserTable();
    UserTable table = fromLines(*lines);
    // The lines not taken, read again as they stand: the same reader skips the entries' lines,
    // so the cut falls where the table ended.
    if (table.count() < lines->size() || !rest.isEmpty())
        table.m_untaken = TextFile::linesAfter(path, table.count());
    return table;
}

bool UserTable::save(const QString &programFolder) const
{
    QStringList lines;
    for (const UserEntry &entry : m_entries)
        lines.append(lineOf(entry));
    return TextFile::writeLinesKeeping(listFilePath(programFolder), lines, m_untaken);
}

QStringList UserTable::names() const
{
    QStringList out;
    for (const UserEntry &entry : m_entries)
        out.append(entry.name);
    return out;
}

int UserTable::indexOf(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (m_entries[i].name == name)
            return i;
    return -1;
}

bool UserTable::append(const UserEntry &entry)
{
    if (isFull())
        return false;
    m_entries.append(entry);
    return true;
}

void UserTable::setPassword(int index, const QString &password)
{
    if (index >= 0 && index < count())
        m_entries[index].password = password;
}

void UserTable::removeAt(int index)
{
    if (index >= 0 && index < count())
        m_entries.removeAt(index);
}

bool UserTable::addUser(const UserEntry &entry, const QString &programFolder)
{
    if (!append(entry))
        return false;
    if (m_untaken.isEmpty())
        TextFile::appendLine(listFilePath(programFolder), lineOf(entry));
    else
        save(programFolder);
    return true;
}
