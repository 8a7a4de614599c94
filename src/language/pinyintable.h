#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One entry of the pinyin table: a reading and the run of characters that have it.
struct PinyinEntry
{
    QString reading;
    QString characters;
};

// The built-in reading knowledge: the reading table (character → default reading, 23 sections),
// the letter and digit tables, the pinyin table (reading → characters) and the syllable list.
// Loaded once from the program folder's tables/ folder and read-only afterwards; the main window
// owns the one instance.
//
// The lookups answer exactly what a plain left-to-right search of the table texts answers; the
// hashes below are only that search done in advance for every character of every text.
class PinyinTable
{
public:
    // The files the generator writes and the loaders read, all UTF-8 with LF line ends: the
    // reading table one section per line in section order, the letter, digit and syllable texts
    // on one line each, the pinyin table one "reading:characters" entry per line. UTF-8 because
    // the reading table also holds the rare characters the code page cannot write, which text
    // picked up from other programs can contain.
    static constexpr QStringView kFolder = u"tables";
    static constexpr QStringView kReadingFile = u"readings.txt";
    static constexpr QStringView kLetterFile = u"letters.txt";
    static constexpr QStringView kDigitFile = u"digits.txt";
    static constexpr QStringView kPinyinFile = u"pinyin.txt";
    static constexpr QStringView kSyllableFile = u"syllables.txt";
    static constexpr int kSectionCount = 23;
    // The initial letter of each section, in table order.
    static constexpr QStringView kSectionLetters = u"abcdefghjklmnopqrstwxyz";
    static QString tablesFolder(const QString &programDir);

    // The letter and digit tables, fixed texts in the reading-table format.
    static const QString &letterTableText();
    static const QString &digitTableText();

    // Reads the reading table with the letter and digit tables. False (and the tables empty)
    // when the files are missing or malformed.
    bool LoadReadingTable(const QString &programDir);
    // Reads the pinyin table and the syllable list. False (and both empty) on failure.
    bool LoadPinyinTable(const QString &programDir);

    // The default reading of the first character of text, or an empty text.
    QString DefaultReading(QStringView text) const;
    // The syllable test; with fromCharacter the default reading of the character is tested.
    bool IsSyllable(QStringView text, bool fromCharacter) const;
    // Whether the first character of text is a Chinese character of the code page.
    static bool IsChineseCharacter(QStringView text);
    // Every reading of the first character of text, in pinyin-table order.
    QStringList AllReadings(QStringView text) const;

    int entryCount() const { return int(m_entries.size()); }
    const PinyinEntry &entry(int i) const { return m_entries.at(i); }
    const QList<PinyinEntry> &entries() const { return m_entries; }
    const QStringList &syllables() const { return m_syllables; }

    // The reading-table texts as loaded: one section, or the whole table (empty when not loaded).
    QStringView section(int i) const;
    QStringView wholeReadingTable() const { return m_whole; }

    // The plain search of one table text: the reading token after the first run of characters
    // that holds character, or an empty text when no run holds it or that token has 9 or more
    // characters. Only runs are searched: a pinyin letter such as "ā" also occurs inside the
    // reading tokens, and the token after one of those is a run of characters, not a reading.
    static QString searchText(QStringView table, QStringView character);
    // The section the code range of a two-byte code chooses, or -1 outside GB2312 level 1.
    static int sectionOfCode(int code);

private:
    // Answers of searchText for every character that occurs in one text (first occurrence).
    using Answers = QHash<char32_t, QString>;
    static Answers answersOf(QStringView table);
    static QString lookUp(const Answers &answers, char32_t character);
    const Answers &sectionAnswers(int s) const;
    const Answers &wholeAnswers() const;

    QString m_whole;
    QList<qsizetype> m_sectionStarts; // kSectionCount + 1 offsets into m_whole
    // Built at the first question to each: a login asks about few characters, and building them
    // all was most of the table's load.
    mutable QList<std::optional<Answers>> m_sectionAnswers; // kSectionCount once loaded
    mutable std::optional<Answers> m_wholeAnswers;
    Answers m_letterAnswers;
    Answers m_digitAnswers;

    QList<PinyinEntry> m_entries;
    QStringList m_syllables;
    QSet<QString> m_syllableSet;
    QHash<char32_t, QStringList> m_readingsOf; // all readings per character, in table order
};
