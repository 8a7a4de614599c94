#include "language/contextmodel.h"

#include "text/gbk.h"

#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace {

// A numeral right before a character makes it a measure word or an ordinal (一行, 三只, 两种).
constexpr QStringView kNumerals = u"0123456789零一二三四五六七八九十百千万亿两几";

struct Score
{
    int reading;
    int value;
};
using Scores = QVarLengthArray<Score, 8>;

void addTo(Scores &scores, int reading, int value)
{
    for (Score &s : scores) {
        if (s.reading == reading) {
            s.value += value;
            return;
        }
    }
    scores.append({reading, value});
}

} // namespace

void ContextModel::clear()
{
    m_weights.clear();
    m_characters.clear();
    m_readings.clear();
    m_spellings.clear();
    m_readingIndex.clear();
}

bool ContextModel::add(QStringView ch, QStringView feature, QStringView weights,
                       QString (*spell)(const QString &))
{
    const QList<QStringView> fields = weights.split(u' ', Qt::SkipEmptyParts);
    if (ch.isEmpty() || feature.isEmpty() || fields.isEmpty() || fields.size() % 2 != 0)
        return false;
    QList<Weight> list;
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        bool ok = false;
        const int value = fields[i + 1].toInt(&ok);
        if (!ok)
            return false;
        // The listed reading's weight, in a word or alone, names no reading.
        if (feature.startsWith(u'=')) {
            list.append({-1, value});
            continue;
        }
        const QString spelling = fields[i].toString();
        const QString reading = spell(spelling);
        if (reading.isEmpty())
            continue; // a reading the tables cannot say is no choice
        int index = m_readingIndex.value(spelling, -1);
        if (index < 0) {
            index = int(m_readings.size());
            m_readings.append(reading);
            m_spellings.append(spelling);
            m_readingIndex.insert(spelling, index);
        }
        list.append({index, value});
    }
    m_characters.insert(Gbk::codePoint(ch));
    m_weights.insert(ch + feature, list);
    return true;
}

bool ContextModel::knows(QStringView ch) const
{
    return m_characters.contains(Gbk::codePoint(ch));
}

QString ContextModel::read(const QList<QStringView> &chars, const QList<int> &starts, int word,
                           int at, const QString &listed) const
{
    const int n = int(chars.size());
    const auto charAt = [&](int i) -> QStringView {
        return i < 0 ? u"^" : i >= n ? u"$" : chars[i];
    };
    const auto span = [&](int from, int to) {
        return QStringView(chars[from].data(), chars[to - 1].data() + chars[to - 1].size());
    };
    const int from = starts[word];
    const int to = word + 1 < starts.size() ? starts[word + 1] : n;

    Scores scores;
    int listedWeight = 0;
    // The keys are spelled on the stack and looked up without a copy: this runs for every
    // character the model knows, ten times.
    QVarLengthArray<QChar, 96> key;
    key.append(chars[at].data(), chars[at].size());
    const qsizetype keep = key.size();
    const auto feature = [&](QChar kind, std::initializer_list<QStringView> parts) {
        key.resize(keep);
        key.append(kind);
        for (QStringView part : parts)
            key.append(part.data(), part.size());
        const auto it = m_weights.constFind(QString::fromRawData(key.constData(), key.size()));
        if (it == m_weights.cend())
            return;
        for (const Weight &w : *it) {
            if (w.reading < 0)
                listedWeight += w.value;
            else
                addTo(scores, w.reading, w.value);
        }
    };
    const bool alone = to - from <= 1;
    if (!alone) {
        // A word holds at most a few dozen characters: its index is one or two digits.
        const int index = at - from;
        const char16_t digits[2] = {char16_t(u'0' + index / 10 % 10), char16_t(u'0' + index % 10)};
        feature(u'w', {span(from, to), u"|",
                       index < 10 ? QStringView(digits + 1, 1) : QStringView(digits, 2)});
    }
    else {
        feature(u'c', {});
        // The neighbours of a character standing alone, apart from those of one in a word: a
        // context reviewed by hand (得 before 了) must not change 懂得了.
        feature(u'L', {charAt(at - 1)});
        feature(u'R', {charAt(at + 1)});
    }
    feature(u'p', {charAt(at - 1)});
    feature(u'n', {charAt(at + 1)});
    feature(u'x', {charAt(at - 1), charAt(at + 1)});
    feature(u'P', {charAt(at - 2), charAt(at - 1)});
    feature(u'N', {charAt(at + 1), charAt(at + 2)});
    if (word > 0)
        feature(u'a', {span(starts[word - 1], from)});
    if (to < n) {
        const int end = word + 2 < starts.size() ? starts[word + 2] : n;
        feature(u'z', {span(to, end)});
    }
    if (at > 0 && chars[at - 1].size() == 1 && kNumerals.contains(chars[at - 1][0]))
        feature(u'k', {});
    feature(u'=', {alone ? QStringView(u"c") : QStringView()});

    // The listed reading takes part whether or not a feature names it.
    int listedIndex = -1;
    if (!listed.isEmpty()) {
        for (qsizetype i = 0; i < scores.size() && listedIndex < 0; ++i)
            if (m_readings[scores[i].reading] == listed)
                listedIndex = int(i);
        if (listedIndex < 0) {
            scores.append({-1, 0});
            listedIndex = int(scores.size() - 1);
        }
        scores[listedIndex].value += listedWeight;
    }
    if (scores.isEmpty())
        return {};
    qsizetype best = 0;
    for (qsizetype i = 1; i < scores.size(); ++i) {
        const Score &s = scores[i];
        const Score &b = scores[best];
        if (s.value != b.value) {
            if (s.value > b.value)
                best = i;
            continue;
        }
        if (i == listedIndex || best == listedIndex) {
            best = i == listedIndex ? i : best;
            continue;
        }
        if (m_spellings[s.reading] > m_spellings[b.reading])
            best = i;
    }
    if (best == listedIndex)
        return listed;
    if (listed.isEmpty() && scores[best].value <= 0)
        return {};
    return m_readings[scores[best].reading];
}
