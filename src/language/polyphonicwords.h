#pragma once

#include "language/wordreader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class PinyinTable;

// The words that decide the reading of a character with more than one (多音字): the built-in
// list generated into the tables folder, and the parents' own list in 多音字.txt, which the
// editor Dia_duo writes. Loaded once by the main window; unchanged for the run.
//
// An entry is "character,field,field…"; a field is a reading followed by "/word/word…". A "*"
// in a word stands for a numeral before the character (一只, 三只 both match "*只").
class PolyphonicWords
{
public:
    // The parents' list, in the program folder: GBK, only its first line counts, "$"-separated.
    static constexpr QStringView kUserFile = u"多音字.txt";
    // The built-in list, in the tables folder beside the reading table: UTF-8, one entry a line.
    static constexpr QStringView kBuiltinFile = u"polyphonic.txt";
    static constexpr QStringView kNumerals = u"0123456789零一二三四五六七八九十百千万亿两";
    static constexpr int kWindowBefore = 2;
    static constexpr int kWindowLength = 5;

    struct Field
    {
        QString reading;
        QStringList words;
    };
    struct Entry
    {
        QString character; // one code point, possibly a surrogate pair
        QList<Field> fields; // field 1 onwards
    };

    // The text around a character that the words are looked for in, and where the character
    // stands in it (1-based, in characters).
    struct Window
    {
        QString text;
        int place = 0;
    };

    static QString userFilePath(const QString &programDir);
    static QString builtinFilePath(const QString &programDir);

    // Builds the reading table first (the built-in list belongs to that same step), then reads
    // the user list and the built-in list. A missing list is simply empty. Returns whether the
    // reading table loaded.
    bool LoadPolyphonicLists(PinyinTable &table, const QString &programDir);

    // The parents' list as its file holds it, entries in order; empty when there is none.
    static QStringList ReadUserList(const QString &programDir);
    // Writes the parents' list; false when it cannot be written, or when an entry holds text the
    // code page cannot write (it would come back as "?"): the file is then left as it was.
    static bool WriteUserList(const QString &programDir, const QStringList &entries);

    // The reading box's rule for its last character: letters, a tone digit after letters marks
    // the vowel that carries the tone, "v" stands for "ü". Returns the new text and whether a
    // tone was set.
    static QString ReadingAfterTyping(const QString &text, bool *toneSet = nullptr);

    // Drops the parents' readings that are not syllables of the table (an entry left with none
    // is dropped): a hand-edited list must not make the speaker say "-1". Needs the syllable
    // list, which loads after the lists.
    void DropUnknownReadings(const PinyinTable &table);

    // Replace the lists directly (tests, tools): user entries in list order, built-in entries
    // in list order, each in the stored "character,field,…" form.
    void setUserList(const QStringList &entries);
    void setBuiltinList(const QStringList &entries);

    // The up to five characters around the 1-based position: from two before it (from the
    // start when it is the first or second), or the whole text when it has one or two
    // characters. An out-of-range position gives an empty window.
    static Window ContextWindow(QStringView text, int position);
    // The same over a text already split into characters (a walk over a long text).
    static Window ContextWindow(const QList<QStringView> &chars, int position);

    // The reading the words call for, or an empty text (no answer: use the default reading).
    // A word decides only where one of its occurrences in the window covers the character's
    // place: 银行不行 reads háng for the first 行 even though the window also holds 不行.
    // The built-in step asks the word reader first (the word the character belongs to), then the
    // built-in list; a parent's entry always wins over both.
    QString ContextReading(QStringView character, const Window &window) const;
    // The context reading of every character of a whole text (empty where there is none): the
    // word reader sees the whole text at once, so a word is never cut by the window's edge.
    QStringList ContextReadings(const QList<QStringView> &chars) const;
    // What every character of a text is read as: its context reading, else its default reading
    // (empty where it has neither). The one place that rule lives: the learning area shows what
    // the speaker says.
    QStringList Readings(const QList<QStringView> &chars, const PinyinTable &table) const;

    WordReader &wordReader() { return m_reader; }
    const WordReader &wordReader() const { return m_reader; }

    const QList<Entry> &userList() const { return m_user; }
    const QList<Entry> &builtinList() const { return m_builtin; }

    // One stored entry parsed as the lookup reads it (fields trimmed, split at "/").
    static Entry parseEntry(QStringView entry);

private:
    // The first field, from field `first` on, with a word over the character at UTF-16 offset
    // `at` of the window, or nullptr.
    QString userReading(const QString &key, const QString &text, qsizetype at) const;
    QString builtinReading(const QString &key, const QString &text, qsizetype at) const;
    // The window prepared for the lookup: its text with a numeral before the character as "*",
    // and the UTF-16 offset of the character (-1 when it has no place).
    static bool prepare(QStringView ch, const Window &window, QString *text, qsizetype *at);

    static const Field *decidingField(const Entry &entry, qsizetype first, QStringView window,
                                      qsizetype at);

    WordReader m_reader;
    QList<Entry> m_user;
    QList<Entry> m_builtin;
    QHash<QString, qsizetype> m_builtinIndex; // first built-in entry of each character
    QHash<QString, QList<qsizetype>> m_userIndex; // user entries of each character, in order
};
