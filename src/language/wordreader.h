#pragma once

#include "language/contextmodel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class QFile;

// Reads running text by the words it is made of: the text is cut into the most probable run of
// words of a large word list with frequencies and readings (generated into the tables folder),
// and every character takes its reading from the word it belongs to. A small model learned from
// annotated sentences (contextmodel.h) weighs the context of a character with more than one
// reading against the word list's choice; rules (older, still read) correct a word's reading or
// read a character that stands alone by its neighbours.
//
// words.txt: "word<TAB>cost<TAB>reading reading …", cost the word's negative log frequency in
// hundredths (0 for a word whose reading was reviewed by hand: the model leaves those alone);
// a reading "-" is unknown. The generator writes the lines in the byte order of the
// words, each word once, under a first line "#words<TAB>count<TAB>dearest cost": such a list is
// searched where it lies (mapped, never read whole), so a login costs nothing for it. A list
// without that line is sorted in memory once when read. contextrules.txt: "kind<TAB>character<TAB>
// context<TAB>reading", kinds w (the word and the character's index in it, "院长|1"), pn (the
// characters before and after, "^" and "$" at the ends of the text), p (before), n (after) and c
// (alone), and m, a line of the context model (contextmodel.h): "m<TAB>character<TAB>feature<TAB>
// reading weight …".
class WordReader
{
public:
    static constexpr QStringView kWordsFile = u"words.txt";
    static constexpr QStringView kRulesFile = u"contextrules.txt";
    // The first line of a list in order, as the generator writes it.
    static constexpr QByteArrayView kOrderedMark = "#words";

    // The lines of a list in the order searched: each word once (the later of two lines for one
    // word), by the words' bytes, under the first line; malformed lines and overlong words left out.
    static QByteArray OrderedList(const QList<QByteArray> &lines);

    // Reads both files of the tables folder. Missing files leave the reader empty (no answers).
    // Needs nothing else loaded first: a rule's reading ("shang4", "mɑ") is spelled as the
    // tables spell it by rule alone.
    bool load(const QString &programDir);
    // Replaces the word list or the rules directly (tests, tools), lines as stored.
    void setWords(const QStringList &lines);
    void setRules(const QStringList &lines);
    bool loadRules(const QString &path);

    bool isEmpty() const { return m_count == 0; }
    int wordCount() const { return m_count; }

    // The words of the text as the reader cuts it: the index of the first character of each.
    QList<int> Segment(const QList<QStringView> &chars) const;
    // The reading of every character of the text, empty where the reader has none.
    QStringList Readings(const QList<QStringView> &chars) const;

private:
    struct Word
    {
        int cost = 0;
        QByteArrayView readings; // UTF-8, space-separated, "-" unknown
    };
    struct Match
    {
        std::optional<Word> word;
        bool longer = false;       // some longer word begins with the characters
        const char *at = nullptr;  // the first line not below the characters
    };
    // The lines searched for a word: [from, to).
    struct Range
    {
        const char *from = nullptr;
        const char *to = nullptr;
    };
    // The lines of the words that begin with one character, and among them those of each second
    // character (in the order of the lines, which is the order of the characters' code points):
    // a word of two or more characters is searched only among the lines of its first two.
    struct Second
    {
        char32_t code = 0; // 0: a free slot (no word goes on with NUL)
        quint32 from = 0;  // the lines, counted in bytes from those of the first character
        quint32 to = 0;
    };
    struct Initial
    {
        Range range;
        // Open addressing by the second character's code, a power of two in size: the search for
        // it touches one or two cache lines, where a search through a sorted list touched many.
        std::vector<Second> seconds;
        int bits = 0;
        Range following(QStringView second) const;
    };
    bool useList(QByteArrayView list);
    void sortWords(const QList<QByteArray> &lines);
    // Found once and kept; null for a character no word begins with.
    const Initial *initial(QStringView first) const;
    Match find(const QList<QStringView> &chars, int from, int to, Range range) const;
    // Segment, and each word of the cut as the list holds it (cost -1 where it holds none).
    QList<int> segment(const QList<QStringView> &chars, QList<Word> *words) const;
    QString rule(QStringView kind, QStringView ch, const QString &context) const;
    // The rule for a character that stands alone as a word: by both neighbours, then one, then none.
    QString aloneRule(const QList<QStringView> &chars, int at) const;

    std::shared_ptr<QFile> m_file; // the list's mapping lives as long as its file object
    QByteArray m_sorted;           // or the list sorted here
    QByteArrayView m_lines;        // the lines searched, after the first line
    int m_count = 0;
    QHash<QString, QString> m_rules;
    ContextModel m_model; // where it knows a character, it decides instead of the rules
    int m_unknownCost = 0;
    // The first-character ranges of the lines in use; a new list gets a new one, so a copy of the
    // reader that keeps the old list keeps ranges into it. An entry never moves once made.
    struct Ranges
    {
        std::mutex mutex;
        std::unordered_map<char32_t, Initial> ranges;
    };
    std::shared_ptr<Ranges> m_ranges = std::make_shared<Ranges>();
};
