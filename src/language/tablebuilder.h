#pragma once

#include "language/pinyintable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Builds the reading table, the pinyin table and the syllable list from Unicode's Unihan data
// and writes them, with the letter and digit tables, in the files PinyinTable reads. Used by the
// data generator at set-up time; it lives beside the reader so the two share one format.
class TableBuilder
{
public:
    // The text of one Unihan file: plain, or bzip2-compressed when the name ends in ".bz2"
    // (decompressed by the bzip2 program). Empty optional when it cannot be read.
    static std::optional<QString> readUnihanFile(const QString &path);

    // Takes the fields it needs (kMandarin, kXHC1983, kHanyuPinyin, kHanyuPinlu, kFrequency)
    // from the lines of a Unihan file; other fields and malformed lines are skipped.
    void addUnihanText(QStringView text);

    // The reading each character is given on its own by a source that weighs how readings are
    // used (a character read alone, as a child is first taught it). It becomes the default
    // wherever it is a reading the tables can hold; other characters keep the order of Unihan.
    void setPreferredReadings(const QHash<char32_t, QString> &readings) { m_preferred = readings; }

    // Readings words in use are known to need ("景 yǐng" in 返景): each joins its character's
    // pinyin table when Unihan lists it in any field, even where the modern dictionary's own
    // list (kXHC1983), which the table otherwise keeps to, leaves it out.
    void setReadingsInUse(const QHash<char32_t, QStringList> &readings) { m_inUse = readings; }

    // Builds the tables from what was added. False when there is nothing to build from.
    bool build();

    // Writes the five table files into the program folder's tables/ folder.
    bool write(const QString &programDir) const;

    struct Report
    {
        int readingCharacters = 0; // characters in the reading table, each once
        int readingRuns = 0;
        int pinyinEntries = 0; // = readings of the pinyin table
        int pinyinCharacters = 0; // (character, reading) pairs
        int gb2312Covered = 0; // GB2312 characters with at least one pinyin-table reading
        int gb2312Total = 0;
        int droppedReadings = 0; // readings of GB2312 characters left out: not syllables or not GBK
        int unplacedCharacters = 0; // characters whose reading starts with no section's letter
    };
    const Report &report() const { return m_report; }

    const QStringList &sections() const { return m_sections; }
    const QList<PinyinEntry> &pinyinEntries() const { return m_entries; }
    const QStringList &syllables() const { return m_syllables; }

    // A reading as stored: composed, and the 14 neutral syllables spelled with "ɑ".
    static QString normalizedReading(QStringView reading);
    // The reading without tone marks ("lǜ" → "lü", "mɑ" → "ma") and its tone 1 to 4, 0 neutral.
    static QString tonelessOf(QStringView reading, int *tone = nullptr);
    // The order of the pinyin table: alphabetical by toneless syllable (ü after u), then
    // tones 1 to 4, then the neutral tone.
    static bool readingLess(const QString &a, const QString &b);

private:
    QHash<char32_t, QString> m_preferred;
    QHash<char32_t, QStringList> m_inUse;
    struct CharacterData
    {
        QStringList mandarin;
        QStringList xhc;
        QStringList hanyuPinyin;
        QHash<QString, int> pinlu; // reading → count
        int frequency = 6; // kFrequency 1 (most common) to 5; 6 = not given
    };
    QHash<char32_t, CharacterData> m_data;

    QStringList m_sections;
    QList<PinyinEntry> m_entries;
    QStringList m_syllables;
    Report m_report;
};
