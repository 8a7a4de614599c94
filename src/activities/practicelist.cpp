/*
 * Keeps a one-based position into the character string and a typed character. Replacing the list
 * resets the position to 1, and each step and each successful learn clears the typed character.
 * current, before and after check the position against the list, so a position beyond either end
 * gives an empty string.
 */
#include "activities/practicelist.h"

#include "core/characterrecords.h"
#include "language/dictionary.h"

void PracticeList::setCharacters(const QString &characters)
{
    m_characters = characters;
    m_position = 1;
    m_typed.clear();
}

void PracticeList::useNewSet(const CharacterRecords &records)
{
    setCharacters(records.newCharacters());
}

void PracticeList::useFamiliarSet(const CharacterRecords &records)
{
    setCharacters(records.familiar());
}

PracticeList::StrokeResult PracticeList::useStrokeCount(const Dictionary &dictionary, int strokes)
{
    if (!dictionary.isOpen())
        return StrokeResult::NoDatabase;
    setCharacters(dictionary.FindStrokeCharacters(strokes));
    return m_characters.isEmpty() ? StrokeResult::NoneFound : StrokeResult::Found;
}

bool PracticeList::learnt(CharacterRecords &records)
{
    const QString character = current();
    if (character.isEmpty())
        return false;
    records.MoveCharacter(character, CharacterRecords::Direction::ToFamiliar);
    // The position is not changed, so it now indexes the rebuilt new set.
    m_characters = records.newCharacters();
    m_typed.clear();
    return true;
}

bool PracticeList::stepBack()
{
    m_typed.clear();
    if (m_position <= 1)
        return false;
    --m_position;
    return true;
}

bool PracticeList::stepForward()
{
    m_typed.clear();
    // Stops at the last character; an empty list never moves forward.
    if (m_position >= m_characters.size())
        return false;
    ++m_position;
    return true;
}

void PracticeList::clampToFirst()
{
    if (m_position <= 0)
        m_position = 1;
}

QString PracticeList::current() const
{
    if (m_position < 1 || m_position > m_characters.size())
        return QString();
    return m_characters.mid(m_position - 1, 1);
}

QString PracticeList::before() const
{
    // Position 5 in a 20-character list gives end 4 and start 0, the first four characters;
    // position 10 gives end 9 and start 2, indices 2 to 8.
    const int end = qMin(m_position - 1, int(m_characters.size()));
    if (end <= 0)
        return QString();
    const int start = qMax(0, end - kStripSide);
    return m_characters.mid(start, end - start);
}

QString PracticeList::after() const
{
    if (m_position < 0 || m_position >= m_characters.size())
        return QString();
    // The position is one-based, so index m_position is the character just after the current one.
    return m_characters.mid(m_position, kStripSide);
}

QString PracticeList::templateCharacter() const
{
    return m_typed.isEmpty() ? current() : m_typed;
}
