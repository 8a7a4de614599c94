#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

class PinyinTable;

// Reads running text by the words it is made of: the text is cut into the most probable run of
// words of a large word list with frequencies and readings (generated into the tables folder),
// and every character takes its reading from the word it belongs to. A small table of rules
// learned from annotated sentences corrects the word list where it is known to be wrong, and
// reads a character that stands alone by its neighbours.
//
// words.txt: "word<TAB>cost<TAB>reading reading …", cost the word's negative log frequency in
// hundredths; a reading "-" is unknown. contextrules.txt: "kind<TAB>character<TAB>context<TAB>
// reading", kinds w (the word and the character's index in it, "院长|1"), pn (the characters
// before and after, "^" and "$" at the ends of the text), p (before), n (after) and c (alone).
class WordReader
{
public:
    static constexpr QStringView kWordsFile = u"words.txt";
    static constexpr QStringView kRulesFile = u"contextrules.txt";

    // Reads both files of the tables folder. Missing files leave the reader empty (no answers).
    bool load(const QString &programDir, const PinyinTable &table);
    // Replaces the word list or the rules directly (tests, tools), lines as stored.
    void setWords(const QStringList &lines);
    void setRules(const QStringList &lines, const PinyinTable &table);
    bool loadRules(const QString &path, const PinyinTable &table);

    bool isEmpty() const { return m_words.isEmpty(); }
    int wordCount() const { return int(m_words.size()); }

    // The words of the text as the reader cuts it: the index of the first character of each.
    QList<int> Segment(const QList<QStringView> &chars) const;
    // The reading of every character of the text, empty where the reader has none.
    QStringList Readings(const QList<QStringView> &chars) const;

private:
    struct Word
    {
        int cost = 0;
        QString readings; // space-separated, "-" unknown
    };
    const Word *find(const QList<QStringView> &chars, int from, int to) const;
    QString rule(QStringView kind, QStringView ch, const QString &context) const;

    QHash<QString, Word> m_words;
    QHash<QString, QString> m_rules;
    std::array<std::uint8_t, 65536> m_maxLength {}; // longest word by first UTF-16 unit
    int m_unknownCost = 0;
};
