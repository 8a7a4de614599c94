#include "core/characterrecords.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>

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

} // namespace

void CharacterRecords::setSets(const QString &familiar, const QString &newCharacters)
{
    m_familiar = familiar;
    m_new = newCharacters;
}

void CharacterRecords::LoadRecords(const QString &userFolder)
{
    m_familiar.clear();
    m_new.clear();
    const std::optional<QString> line = TextFile::readFirstLine(recordsPath(userFolder));
    if (!line || line->isEmpty())
        return;
    const QStringList pieces = line->split(u'$');
    m_familiar = pieces.value(0);
    m_new = pieces.value(1);
}

QString CharacterRecords::recordLine() const
{
    return m_familiar + u'$' + m_new;
}

bool CharacterRecords::SaveRecords(const QString &userFolder) const
{
    const QString path = recordsPath(userFolder);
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
