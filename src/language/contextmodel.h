#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Chooses the reading of a character with more than one by its context: one small linear
// classifier a character, learned from annotated sentences (tools/polyphone/learn.py). Each
// feature of the context that the model knows adds its weights to the readings it names; the
// reading with the most wins. The word list's reading has a weight of its own and wins ties,
// so where the context says nothing the word list's reading stands. That weight is kept apart
// for a word's reading ("=", from the dictionary) and for a character's reading alone ("=c", a
// default): a few sentences that overrule the default must not teach the model to doubt 西藏.
//
// Features, as the learner names them: w the word the character stands in and its index there
// ("长大|0", only in a word of two or more), c the character's own leaning where it stands alone
// as a word, p and n the characters before and after ("^" and
// "$" past the ends), x both, P the two before, N the two after, a the word before and z the word
// after the character's own, k a numeral right before it, L and R the characters before and after
// one standing alone (only contexts reviewed by hand use them), and "=" ("=c" alone) the word
// list's reading.
class ContextModel
{
public:
    // One stored line's fields after the kind "m": character, feature, "reading weight …" with
    // readings as annotated data spells them ("shang4") or as the tables do. `spell` brings a
    // reading into the tables' spelling (empty: no reading). False for a malformed line.
    bool add(QStringView ch, QStringView feature, QStringView weights,
             QString (*spell)(const QString &));
    void clear();
    bool isEmpty() const { return m_weights.isEmpty(); }
    bool knows(QStringView ch) const;

    // The reading at `at`, or empty where the model leaves it to the word list. chars: the text;
    // starts: the first character of each word of the reader's cut; word: the index in starts of
    // the word holding `at`; listed: the word list's reading there (empty when it has none).
    QString read(const QList<QStringView> &chars, const QList<int> &starts, int word, int at,
                 const QString &listed) const;

private:
    struct Weight
    {
        int reading = 0; // index into m_readings
        int value = 0;
    };
    QHash<QString, QList<Weight>> m_weights; // character followed by feature
    QSet<char32_t> m_characters; // asked for every character of a text: no string built

    QStringList m_readings;  // tables' spelling
    QStringList m_spellings; // as stored: ties between readings go by it, as in the learner
    QHash<QString, int> m_readingIndex;
};
