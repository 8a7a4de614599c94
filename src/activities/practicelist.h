#pragma once

#include <QString>

class CharacterRecords;
class Dictionary;

// The characters the writing practice steps through: the user's new set, the familiar set or the
// characters of one stroke count, with the one-based position of the current character and the
// character typed in the window's input box, which stands in for the current one until a step.
class PracticeList
{
public:
    // How many characters the strip shows on each side of the current one.
    static constexpr int kStripSide = 7;

    const QString &characters() const { return m_characters; }
    int position() const { return m_position; }

    // A new list, from its first character. The typed character goes with the old list, so that
    // the grid never shows another character than the pinyin and the syllable.
    void setCharacters(const QString &characters);
    void useNewSet(const CharacterRecords &records);
    void useFamiliarSet(const CharacterRecords &records);
    // The characters of the stroke count, from the first; with none found the list is empty. A
    // closed dictionary cannot answer: the list then stays as it is.
    enum class StrokeResult { Found, NoneFound, NoDatabase };
    StrokeResult useStrokeCount(const Dictionary &dictionary, int strokes);

    // "我学会了": the current character moves to the familiar set and the list becomes the new
    // set as it now stands, at the same position, so the character that followed is current. False
    // when there is no current character.
    bool learnt(CharacterRecords &records);

    // The steps; false when there is nowhere to go (the first character, or at or beyond the
    // last one). Both clear the typed character, even when they do not move.
    bool stepBack();
    bool stepForward();
    // Timer1 brings a position of 0 back to the first character.
    void clampToFirst();

    // The character at the position; empty beyond the end.
    QString current() const;
    // Up to seven characters immediately before and after the position.
    QString before() const;
    QString after() const;

    const QString &typed() const { return m_typed; }
    void setTyped(const QString &character) { m_typed = character; }
    // The character the template shows: the typed one if there is one, else the current one.
    QString templateCharacter() const;

private:
    QString m_characters;
    int m_position = 1;
    QString m_typed;
};
