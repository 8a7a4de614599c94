#include "core/characterrecords.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString recordsPath(const QString &userFolder)
{
    return QDir(userFolder).filePath(CharacterRecords::kFileName.toString());
}

// A character that takes one byte in the code page: ASCII, and also whatever the code page
// cannot write at all, since that is stored as a one-byte "?".
bool isOneByte(QStringView character)
{
    const QList<uint> ucs4 = character.toUcs4();
    return Gbk::codeOf(char32_t(ucs4.value(0))) < 0x100;
}

void removeFirst(QString &set, QStringView character)
{
    const qsizetype at = set.indexOf(character);
    if (at >= 0)
        set.remove(at, character.size());
}

// Whether the file holds more than the line that was read: other non-empty lines, bytes the
// code page cannot read, or a line cut at the reading limit. Rewriting such a file would lose
// what the line could not carry.
bool damaged(const QString &path, const QString &readLine)
{
    QFile file;
    if (!TextFile::openRegular(file, path))
        return false;
    if (file.size() > TextFile::kMaxLineBytes)
        return true;
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines) {
        // As the reader trims: the line end, then spaces at both ends.
        if (l.endsWith('\r'))
            l.chop(1);
        while (l.startsWith(' '))
            l.remove(0, 1);
        while (l.endsWith(' '))
            l.chop(1);
    }
    lines.removeAll(QByteArray());
    if (lines.size() > 1)
        return true;
    // A third piece has no set to go to.
    if (readLine.count(u'$') > 1)
        return true;
    const QByteArray first = lines.value(0);
    return Gbk::encode(readLine) != first;
}

// Whether something stands at the path that this program cannot read as a file: a file it may
// not read, a folder, a pipe. It may hold a child's years of progress; it is never written over.
bool unreadable(const QString &path)
{
    if (!QFileInfo::exists(path) && !TextFile::isOtherThanFile(path))
        return false;
    QFile file;
    return !TextFile::openRegular(file, path);
}

// Copies the file to "<name>.bak" (or .bak2, .bak3 … when earlier copies exist) and returns the
// copy's path, or an empty text when no copy could be made.
QString keepOriginal(const QString &path)
{
    QFile original;
    if (!TextFile::openRegular(original, path))
        return QString();
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return QString();
    for (int n = 1; n < 100; ++n) {
        const QString backup = path + u".bak"_s + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(backup) || TextFile::isOtherThanFile(backup))
            continue;
        // Written whole or not at all: a copy cut short by a full disk would be no copy.
        return TextFile::writeBytes(backup, bytes) ? backup : QString();
    }
    return QString();
}

} // namespace

void CharacterRecords::setSets(const QString &familiar, const QString &newCharacters)
{
    m_familiar = familiar;
    m_new = newCharacters;
}

CharacterRecords::LoadOutcome CharacterRecords::LoadRecords(const QString &userFolder,
                                                            QString *backupPath)
{
    m_familiar.clear();
    m_new.clear();
    m_keepFile = false;
    const QString path = recordsPath(userFolder);
    if (unreadable(path)) {
        // Kept where it is, as it is: the path tells the parent where to look.
        m_keepFile = true;
        if (backupPath)
            *backupPath = path;
        return LoadOutcome::Damaged;
    }
    const std::optional<QString> line = TextFile::readFirstLine(path);
    if (!line)
        return QFileInfo::exists(path) && !damaged(path, QString()) ? LoadOutcome::Loaded
                                                                    : LoadOutcome::Missing;
    // A carriage return inside the line is no character to learn: the sets leave it out, and the
    // file counts as damaged, so the original is kept before it is rewritten without it.
    QString clean = *line;
    clean.remove(u'\r');
    const QStringList pieces = clean.split(u'$');
    m_familiar = pieces.value(0);
    m_new = pieces.value(1);
    if (!damaged(path, clean))
        return LoadOutcome::Loaded;
    QString backup = keepOriginal(path);
    if (backup.isEmpty()) {
        // No copy could be made (a full disk): the original is then the only copy, kept as it is.
        m_keepFile = true;
        backup = path;
    }
    if (backupPath)
        *backupPath = backup;
    return LoadOutcome::Damaged;
}
QString CharacterRecords::recordLine() const
{
    return m_familiar + u'$' + m_new;
}

bool CharacterRecords::SaveRecords(const QString &userFolder) const
{
    const QString path = recordsPath(userFolder);
    if (m_keepFile || unreadable(path))
        return false;
    TextFile::clearReadOnly(path);
    return TextFile::writeLines(path, {recordLine()});
}

CharacterRecords::Class CharacterRecords::ClassifyCharacter(QStringView character,
                                                            const ReadingLookup &lookup)
{
    if (lookup.defaultReading(character).isEmpty())
        return NotLearnable;
    if (!lookup.isSyllable(character) || character.isEmpty() || character == u"$"
        || isOneByte(character))
        return NotLearnable;
    if (!m_familiar.isEmpty() && m_familiar.contains(character))
        return Familiar;
    if (m_new.isEmpty())
        m_new = character.toString();
    else if (!m_new.contains(character))
        m_new += character;
    return New;
}

void CharacterRecords::MoveCharacter(QStringView character, Direction direction)
{
    if (character.isEmpty())
        return;
    QString &to = direction == Direction::ToFamiliar ? m_familiar : m_new;
    QString &from = direction == Direction::ToFamiliar ? m_new : m_familiar;
    removeFirst(from, character);
    if (!to.contains(character))
        to += character;
}
