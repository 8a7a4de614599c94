#include "language/wordreader.h"

#include "language/pinyintable.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The generated list is about ten megabytes; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// A character no word covers costs more than the rarest word, so a known word always wins.
constexpr int kUnknownPenalty = 500;
constexpr int kMaxWordLength = 16;

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// "lu:4", "le5" (as annotated data writes them) or a marked reading, in the tables' spelling
// ("mɑ" for the neutral ma), or empty when it is no syllable.
QString tableSpelling(QString reading, const QSet<QString> &syllables)
{
    if (!reading.isEmpty() && reading.back().isDigit()) {
        static const QString vowels = u"aeiouü"_s;
        static const QString marks[6]
            = {u"āáǎà"_s, u"ēéěè"_s, u"īíǐì"_s, u"ōóǒò"_s, u"ūúǔù"_s, u"ǖǘǚǜ"_s};
        const int tone = reading.back().digitValue();
        reading.chop(1);
        reading.replace(u"u:"_s, u"ü"_s);
        reading.replace(u'v', u'ü');
        qsizetype at = reading.indexOf(u'a');
        if (at < 0)
            at = reading.indexOf(u'e');
        if (at < 0)
            at = reading.indexOf(u"ou"_s);
        for (qsizetype i = reading.size() - 1; i >= 0 && at < 0; --i)
            if (vowels.contains(reading[i]))
                at = i;
        if (tone >= 1 && tone <= 4 && at >= 0)
            reading[at] = marks[vowels.indexOf(reading[at])][tone - 1];
    }
    if (syllables.contains(reading))
        return reading;
    QString alpha = reading;
    alpha.replace(u'a', u"ɑ"_s);
    return syllables.contains(alpha) ? alpha : QString();
}

} // namespace

bool WordReader::load(const QString &programDir, const PinyinTable &table)
{
    const QDir dir(PinyinTable::tablesFolder(programDir));
    setWords(linesOf(dir.filePath(kWordsFile.toString())));
    loadRules(dir.filePath(kRulesFile.toString()), table);
    return !m_words.isEmpty();
}

bool WordReader::loadRules(const QString &path, const PinyinTable &table)
{
    const QStringList lines = linesOf(path);
    setRules(lines, table);
    return !lines.isEmpty();
}

void WordReader::setWords(const QStringList &lines)
{
    m_words.clear();
    m_maxLength.fill(0);
    int worst = 0;
    m_words.reserve(lines.size());
    for (const QString &line : lines) {
        const QList<QStringView> parts = QStringView(line).split(u'\t');
        if (parts.size() != 3 || parts[0].isEmpty())
            continue;
        Word word;
        word.cost = parts[1].toInt();
        word.readings = parts[2].toString();
        worst = qMax(worst, word.cost);
        const qsizetype length = parts[0].size();
        if (length > kMaxWordLength * 2)
            continue;
        std::uint8_t &max = m_maxLength[parts[0][0].unicode()];
        max = std::uint8_t(qMax<qsizetype>(max, length));
        m_words.insert(parts[0].toString(), std::move(word));
    }
    m_unknownCost = worst + kUnknownPenalty;
}

void WordReader::setRules(const QStringList &lines, const PinyinTable &table)
{
    m_rules.clear();
    const QSet<QString> syllables(table.syllables().begin(), table.syllables().end());
    for (const QString &line : lines) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() != 4 || line.startsWith(u'#'))
            continue;
        const QString reading = tableSpelling(parts[3], syllables);
        if (!reading.isEmpty())
            m_rules.insert(parts[0] + u'\t' + parts[1] + u'\t' + parts[2], reading);
    }
}

const WordReader::Word *WordReader::find(const QList<QStringView> &chars, int from, int to) const
{
    const QChar *start = chars[from].data();
    const QChar *end = chars[to - 1].data() + chars[to - 1].size();
    // The characters lie one after another in the text, so the word is a view of it.
    const QString key = QString::fromRawData(start, end - start);
    const auto it = m_words.constFind(key);
    return it == m_words.cend() ? nullptr : &it.value();
}

QList<int> WordReader::Segment(const QList<QStringView> &chars) const
{
    const int n = int(chars.size());
    QList<int> starts;
    if (n == 0)
        return starts;
    // Cheapest cut of the rest of the text from each position, right to left.
    QList<qint64> best(n + 1, 0);
    QList<int> next(n + 1, n);
    for (int i = n - 1; i >= 0; --i) {
        best[i] = best[i + 1] + m_unknownCost;
        next[i] = i + 1;
        const int maxUnits = m_maxLength[chars[i][0].unicode()];
        int units = 0;
        for (int j = i + 1; j <= n && j - i <= kMaxWordLength; ++j) {
            units += int(chars[j - 1].size());
            if (units > maxUnits)
                break;
            if (const Word *w = find(chars, i, j)) {
                const qint64 cost = best[j] + w->cost;
                if (cost < best[i] || (j == i + 1 && next[i] == i + 1 && cost <= best[i])) {
                    best[i] = cost;
                    next[i] = j;
                }
            }
        }
    }
    for (int i = 0; i < n; i = next[i])
        starts.append(i);
    return starts;
}

QString WordReader::rule(QStringView kind, QStringView ch, const QString &context) const
{
    if (m_rules.isEmpty())
        return {};
    return m_rules.value(kind + u'\t' + ch + u'\t' + context);
}

QStringList WordReader::Readings(const QList<QStringView> &chars) const
{
    const int n = int(chars.size());
    QStringList out(n);
    if (m_words.isEmpty())
        return out;
    const QList<int> starts = Segment(chars);
    for (qsizetype s = 0; s < starts.size(); ++s) {
        const int from = starts[s];
        const int to = s + 1 < starts.size() ? starts[s + 1] : n;
        const Word *word = find(chars, from, to);
        const QList<QStringView> readings
            = word ? QStringView(word->readings).split(u' ') : QList<QStringView>();
        if (to - from > 1) {
            const QChar *start = chars[from].data();
            const QString text(start, chars[to - 1].data() + chars[to - 1].size() - start);
            for (int i = from; i < to; ++i) {
                QString r = rule(u"w", chars[i], text + u'|' + QString::number(i - from));
                if (r.isEmpty() && readings.size() == to - from && readings[i - from] != u"-")
                    r = readings[i - from].toString();
                out[i] = r;
            }
            continue;
        }
        const QStringView ch = chars[from];
        const QString before = from > 0 ? chars[from - 1].toString() : u"^"_s;
        const QString after = from + 1 < n ? chars[from + 1].toString() : u"$"_s;
        QString r = rule(u"pn", ch, before + after);
        if (r.isEmpty())
            r = rule(u"p", ch, before);
        if (r.isEmpty())
            r = rule(u"n", ch, after);
        if (r.isEmpty())
            r = rule(u"c", ch, QString());
        if (r.isEmpty() && readings.size() == 1 && readings[0] != u"-")
            r = readings[0].toString();
        out[from] = r;
    }
    return out;
}
