#pragma once

#include <QString>
#include <QStringView>

class PinyinTable;
class Random;

// The random parts of a quiz question: where the right answer goes, and the wrong readings and
// characters offered beside it.
class QuizDraw
{
public:
    // Only the first entries of the pinyin table serve as wrong readings.
    static constexpr int kDistractorEntries = 1299;
    // The second draw, taken when the first entry holds the question character, looks no
    // further than this many entries in.
    static constexpr int kRedrawModulus = 1290;
    // A character whose reading is this long has no recording; the quiz skips it.
    static constexpr int kTooLongReading = 8;
    // How far below a wrong character's code the search for one with a reading goes.
    static constexpr int kCharacterSearch = 100;

    QuizDraw(const PinyinTable &table, Random &random);

    // The slot of the right answer: 1, 2 or 3.
    int drawSlot();
    // How many codes below the question character the first (5 to 14) and the second (10 to 19)
    // wrong character lie.
    int drawFirstDistance();
    int drawSecondDistance();

    // A wrong reading: a random entry of the pinyin table, drawn once more (without a second
    // test) when that entry holds the question character. Empty when the table is.
    QString distractorReading(QStringView questionCharacter);

    // The character distance codes below the question character in the Chinese code page, moved
    // further down to the first one with a short reading.
    QString distractorCharacter(QStringView questionCharacter, int distance) const;

    // The character whose code page code is code, or an empty text when no character has it.
    static QString characterAtCode(int code);

private:
    const PinyinTable &m_table;
    Random &m_random;
};
