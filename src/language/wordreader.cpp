#include "language/wordreader.h"

#include "language/pinyintable.h"
#include "language/tablebuilder.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QVarLengthArray>

#include <algorithm>
#include <mutex>
#include <cstring>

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
// ("mɑ" for the neutral ma), or empty when it is no reading. Spelled by rule, not looked up in the
// syllable list: the rules load with the word list, before the main window reads the syllables.
QString tableSpelling(QString reading)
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
        if (tone < 1 || tone > 5 || (tone < 5 && at < 0))
            return {};
        if (tone < 5)
            reading[at] = marks[vowels.indexOf(reading[at])][tone - 1];
    }
    int tone = 0;
    const QString plain = TableBuilder::tonelessOf(reading, &tone);
    if (plain.isEmpty() || !std::all_of(plain.begin(), plain.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || c == u'ü' || c == u'ê';
        }))
        return {};
    return TableBuilder::normalizedReading(reading);
}

} // namespace

namespace {

// One line's fields; false for anything that is no line of the list.
bool splitLine(QByteArrayView line, QByteArrayView *word, QByteArrayView *cost,
               QByteArrayView *readings)
{
    if (line.endsWith('\r'))
        line.chop(1);
    const qsizetype tab1 = line.indexOf('\t');
    const qsizetype tab2 = tab1 > 0 ? line.indexOf('\t', tab1 + 1) : -1;
    if (tab1 <= 0 || tab2 < 0 || line.indexOf('\t', tab2 + 1) >= 0)
        return false;
    *word = line.first(tab1);
    *cost = line.sliced(tab1 + 1, tab2 - tab1 - 1);
    *readings = line.sliced(tab2 + 1);
    return true;
}

// A number as written (digits, perhaps a sign); anything else counts as 0.
int numberOf(QByteArrayView field)
{
    const bool negative = field.startsWith('-');
    if (negative || field.startsWith('+'))
        field = field.sliced(1);
    if (field.isEmpty() || field.size() > 9)
        return 0;
    int number = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return negative ? -number : number;
}

// UTF-16 units of a UTF-8 word: one per character, two for those beyond the first plane.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto b = std::uint8_t(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

const char *lineEnd(const char *from, const char *end)
{
    if (from == end) // also no list at all, where both are null
        return end;
    const void *eol = std::memchr(from, '\n', size_t(end - from));
    return eol ? static_cast<const char *>(eol) : end;
}

// Whether the word a line starts with (up to its tab) sorts below `key`, byte by byte.
bool wordBelow(const char *line, const char *end, QByteArrayView key)
{
    const auto *k = reinterpret_cast<const std::uint8_t *>(key.data());
    const auto *l = reinterpret_cast<const std::uint8_t *>(line);
    const auto *lineEnd = reinterpret_cast<const std::uint8_t *>(end);
    for (qsizetype i = 0; i < key.size(); ++i, ++l) {
        // The word ends first (at its tab or the line's end): it is a beginning of the key.
        if (l == lineEnd || *l == '\t' || *l == '\n')
            return true;
        if (*l != k[i])
            return *l < k[i];
    }
    return false;
}

// The first line that starts at or after `at`, or `to` when none starts before it: found forward,
// where the search for a line's end is fast, rather than back to the line's start byte by byte.
const char *lineFrom(const char *from, const char *at, const char *to)
{
    if (at == from || at[-1] == '\n')
        return at;
    const void *eol = std::memchr(at, '\n', size_t(to - at));
    return eol ? static_cast<const char *>(eol) + 1 : to;
}

// The first of the lines from `from` to `to` whose word is not below `key` (else `to`), the lines
// being in the order of their words. Searched in place: a line is found from any byte of it.
const char *lowerBound(const char *from, const char *to, QByteArrayView key)
{
    // No line starts in [hi, found): once nothing is left between lo and hi, found is the answer.
    const char *lo = from;
    const char *hi = to;
    const char *found = to;
    while (lo < hi) {
        const char *line = lineFrom(from, lo + (hi - lo) / 2, hi);
        if (line >= hi) {
            hi = lo + (hi - lo) / 2;
        } else if (wordBelow(line, to, key)) {
            lo = lineFrom(from, line + 1, to);
        } else {
            found = line;
            hi = line;
        }
    }
    return found;
}

// lowerBound for a key that lies near `from`, as a longer word lies near its beginning: probes at
// doubling distances, then searches the last stretch. Most often the key is the first line.
const char *gallop(const char *from, const char *to, QByteArrayView key)
{
    if (from == to || !wordBelow(from, to, key))
        return from;
    qsizetype step = 128;
    while (to - from > step) {
        const char *line = lineFrom(from, from + step, to);
        if (line >= to || !wordBelow(line, to, key))
            return lowerBound(from, line, key);
        from = lineFrom(from, line + 1, to);
        step *= 2;
    }
    return lowerBound(from, to, key);
}

// UTF-8 of a word of the text; false for half a character, which no word holds.
bool encodeWord(QStringView key, char *out, qsizetype capacity, qsizetype *length)
{
    if (key.size() * 3 > capacity)
        return false;
    char *p = out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        char32_t c = key[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), key[++i].unicode());
        else if (QChar::isSurrogate(c))
            return false;
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    *length = p - out;
    return true;
}

// The character whose UTF-8 starts at `p`, or none (false) for bytes that are no character, which
// no character of a text can match.
bool decodeAt(const char *from, const char *end, char32_t *code)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(from);
    const qsizetype extra = p[0] < 0x80 ? 0 : p[0] >= 0xF0 ? 3 : p[0] >= 0xE0 ? 2 : p[0] >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - from <= extra)
        return false;
    char32_t c = extra == 0 ? p[0] : p[0] & (0x3F >> extra);
    for (qsizetype i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (p[i] & 0x3F);
    }
    *code = c;
    return true;
}

// The first slot of a code in a table of 2^bits slots (bits 1 to 31).
size_t slotOf(char32_t code, int bits)
{
    return size_t(std::uint32_t(code * 0x9E3779B1u) >> (32 - bits));
}

} // namespace

bool WordReader::load(const QString &programDir)
{
    const QDir dir(PinyinTable::tablesFolder(programDir));
    auto file = std::make_shared<QFile>(dir.filePath(kWordsFile.toString()));
    const qint64 size = file->open(QIODevice::ReadOnly) ? file->size() : 0;
    const uchar *mapped = size > 0 && size <= kMaxFileBytes ? file->map(0, size) : nullptr;
    const QByteArrayView list(reinterpret_cast<const char *>(mapped), mapped ? size : 0);
    if (useList(list)) {
        m_file = std::move(file);
        m_sorted.clear();
    } else { // not in order, or no list: sorted here from a copy
        sortWords(list.toByteArray().split('\n'));
    }
    loadRules(dir.filePath(kRulesFile.toString()));
    return !isEmpty();
}

bool WordReader::loadRules(const QString &path)
{
    const QStringList lines = linesOf(path);
    setRules(lines);
    return !lines.isEmpty();
}

void WordReader::setWords(const QStringList &lines)
{
    QList<QByteArray> bytes;
    bytes.reserve(lines.size());
    for (const QString &line : lines)
        bytes.append(line.toUtf8());
    sortWords(bytes);
}

void WordReader::sortWords(const QList<QByteArray> &lines)
{
    m_sorted = OrderedList(lines);
    m_file.reset();
    useList(m_sorted);
}

QByteArray WordReader::OrderedList(const QList<QByteArray> &lines)
{
    QMap<QByteArray, QByteArray> words; // the later line for a word replaces the earlier
    int worst = 0;
    for (const QByteArray &line : lines) {
        QByteArrayView word, cost, readings;
        if (line.startsWith(kOrderedMark) || !splitLine(line, &word, &cost, &readings)
            || utf16Length(word) > kMaxWordLength * 2)
            continue;
        worst = qMax(worst, numberOf(cost));
        words.insert(word.toByteArray(),
                     QByteArray::number(numberOf(cost)) + '\t' + readings.toByteArray());
    }
    QByteArray out = kOrderedMark.toByteArray() + '\t' + QByteArray::number(words.size()) + '\t'
                     + QByteArray::number(worst) + '\n';
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        out += it.key() + '\t' + it.value() + '\n';
    return out;
}

// Takes a list that starts with the mark of order; false for any other.
bool WordReader::useList(QByteArrayView list)
{
    m_lines = {};
    m_count = 0;
    m_ranges = std::make_shared<Ranges>();
    m_unknownCost = kUnknownPenalty;
    const char *const end = list.data() + list.size();
    const QByteArrayView first(list.data(), lineEnd(list.data(), end));
    QByteArrayView mark, count, worst;
    if (list.isEmpty() || !splitLine(first, &mark, &count, &worst) || mark != kOrderedMark)
        return false;
    m_count = qMax(0, numberOf(count));
    m_unknownCost = qMax(0, numberOf(worst)) + kUnknownPenalty;
    m_lines = QByteArrayView(first.end() + (first.end() < end), end);
    return true;
}

void WordReader::setRules(const QStringList &lines)
{
    m_rules.clear();
    m_model.clear();
    for (const QString &line : lines) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() != 4 || line.startsWith(u'#'))
            continue;
        if (parts[0] == u"m") {
            m_model.add(parts[1], parts[2], parts[3],
                        [](const QString &r) { return tableSpelling(r); });
            continue;
        }
        const QString reading = tableSpelling(parts[3]);
        if (!reading.isEmpty())
            m_rules.insert(parts[0] + u'\t' + parts[1] + u'\t' + parts[2], reading);
    }
}

const WordReader::Initial *WordReader::initial(QStringView first) const
{
    char utf8[8];
    qsizetype length = 0;
    if (m_lines.isEmpty() || !encodeWord(first, utf8, sizeof utf8, &length) || length == 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_ranges->mutex);
    const auto [it, added] = m_ranges->ranges.try_emplace(Gbk::codePoint(first));
    Initial &entry = it->second;
    if (added) {
        // Every word with this first character lies below the same bytes with the last one raised
        // (UTF-8 never holds 0xFF, so the raised byte is a bound).
        const char *const end = m_lines.data() + m_lines.size();
        const char *lo = lowerBound(m_lines.data(), end, QByteArrayView(utf8, length));
        utf8[length - 1] = char(std::uint8_t(utf8[length - 1]) + 1);
        const char *hi = lowerBound(lo, end, QByteArrayView(utf8, length));
        entry.range = {lo, hi};
        // The lines in order of their words group the words by their second character.
        std::vector<Second> groups;
        for (const char *line = lo; line < hi;) {
            const char *eol = lineEnd(line, hi);
            const char *next = eol + (eol < hi);
            char32_t code = 0;
            if (line + length < eol && line[length] != '\t' && decodeAt(line + length, eol, &code)
                && code != 0) {
                if (groups.empty() || groups.back().code != code)
                    groups.push_back({code, quint32(line - lo), quint32(next - lo)});
                else
                    groups.back().to = quint32(next - lo);
            }
            line = next;
        }
        entry.bits = 1;
        while ((qsizetype(1) << entry.bits) < qsizetype(groups.size()) * 3 / 2 + 1)
            ++entry.bits;
        entry.seconds.resize(size_t(1) << entry.bits);
        const size_t mask = entry.seconds.size() - 1;
        for (const Second &group : groups) {
            size_t slot = slotOf(group.code, entry.bits);
            while (entry.seconds[slot].code != 0)
                slot = (slot + 1) & mask;
            entry.seconds[slot] = group;
        }
    }
    return entry.range.from == entry.range.to ? nullptr : &entry;
}

WordReader::Range WordReader::Initial::following(QStringView second) const
{
    const char32_t code = Gbk::codePoint(second);
    const size_t mask = seconds.size() - 1;
    for (size_t slot = slotOf(code, bits); code != 0; slot = (slot + 1) & mask) {
        const Second &s = seconds[slot];
        if (s.code == code)
            return {range.from + s.from, range.from + s.to};
        if (s.code == 0)
            break;
    }
    return {};
}

WordReader::Match WordReader::find(const QList<QStringView> &chars, int from, int to,
                                   Range range) const
{
    // The characters lie one after another in the text, so the word is a view of it.
    const QChar *start = chars[from].data();
    const QStringView key(start, chars[to - 1].data() + chars[to - 1].size());
    char utf8[kMaxWordLength * 2 * 3];
    qsizetype length = 0;
    if (range.from == range.to || !encodeWord(key, utf8, sizeof utf8, &length))
        return {};
    const QByteArrayView wanted(utf8, length);
    const char *const end = m_lines.data() + m_lines.size();
    const char *line = gallop(range.from, range.to, wanted);
    Match match;
    match.at = line;
    QByteArrayView word, cost, readings;
    const char *eol = lineEnd(line, end);
    if (line == range.to || !splitLine(QByteArrayView(line, eol), &word, &cost, &readings))
        return match;
    if (word == wanted) {
        match.word = Word{numberOf(cost), readings};
        // The next line tells whether a longer word goes on from here.
        line = eol + (eol < end);
        eol = lineEnd(line, end);
        if (line >= range.to || !splitLine(QByteArrayView(line, eol), &word, &cost, &readings))
            return match;
    }
    match.longer = word.startsWith(wanted);
    return match;
}

QList<int> WordReader::Segment(const QList<QStringView> &chars) const
{
    return segment(chars, nullptr);
}

QList<int> WordReader::segment(const QList<QStringView> &chars, QList<Word> *words) const
{
    const int n = int(chars.size());
    QList<int> starts;
    if (n == 0)
        return starts;
    // Cheapest cut of the rest of the text from each position, right to left.
    QList<qint64> best(n + 1, 0);
    QList<int> next(n + 1, n);
    QList<Word> found(n, Word{-1, {}});
    for (int i = n - 1; i >= 0; --i) {
        best[i] = best[i + 1] + m_unknownCost;
        next[i] = i + 1;
        // A longer word sorts after its beginning: each search starts where the last one ended,
        // among the words of the same first two characters.
        const Initial *first = initial(chars[i]);
        if (!first)
            continue; // no word begins with this character
        Range range = first->range;
        for (int j = i + 1; j <= n && j - i <= kMaxWordLength; ++j) {
            if (j == i + 2) {
                range = first->following(chars[i + 1]);
                if (range.from == range.to)
                    break;
            }
            const Match match = find(chars, i, j, range);
            if (match.word) {
                const qint64 cost = best[j] + match.word->cost;
                if (cost < best[i] || (j == i + 1 && next[i] == i + 1 && cost <= best[i])) {
                    best[i] = cost;
                    next[i] = j;
                    found[i] = *match.word;
                }
            }
            if (!match.longer)
                break;
            range.from = match.at;
        }
    }
    for (int i = 0; i < n; i = next[i]) {
        starts.append(i);
        if (words)
            words->append(found[i]);
    }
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
    if (isEmpty())
        return out;
    QList<Word> words;
    const QList<int> starts = segment(chars, &words);
    for (qsizetype s = 0; s < starts.size(); ++s) {
        const int from = starts[s];
        const int to = s + 1 < starts.size() ? starts[s + 1] : n;
        // The word's readings as the list holds them, one a character, decoded one by one.
        QVarLengthArray<QByteArrayView, 8> readings;
        for (QByteArrayView rest = words[s].cost >= 0 ? words[s].readings : QByteArrayView();
             !rest.isEmpty();) {
            const qsizetype space = rest.indexOf(' ');
            readings.append(space < 0 ? rest : rest.first(space));
            rest = space < 0 ? QByteArrayView() : rest.sliced(space + 1);
        }
        // A word read by hand (the generator gives those no cost) is not second-guessed.
        const bool reviewed = words[s].cost == 0;
        const auto listed = [&](int i) {
            return readings.size() == to - from && readings[i - from] != "-"
                ? QString::fromUtf8(readings[i - from])
                : QString();
        };
        if (to - from > 1) {
            const QChar *start = chars[from].data();
            const QStringView text(start, chars[to - 1].data() + chars[to - 1].size());
            for (int i = from; i < to; ++i) {
                if (!reviewed && m_model.knows(chars[i])) {
                    out[i] = m_model.read(chars, starts, int(s), i, listed(i));
                    continue;
                }
                // The context of a rule is only spelled out where there are rules to ask.
                const QString r = m_rules.isEmpty()
                    ? QString()
                    : rule(u"w", chars[i], text.toString() + u'|' + QString::number(i - from));
                out[i] = r.isEmpty() ? listed(i) : r;
            }
            continue;
        }
        const QStringView ch = chars[from];
        if (!reviewed && m_model.knows(ch)) {
            out[from] = m_model.read(chars, starts, int(s), from, listed(from));
            continue;
        }
        const QString r = m_rules.isEmpty() ? QString() : aloneRule(chars, from);
        out[from] = r.isEmpty() ? listed(from) : r;
    }
    return out;
}

QString WordReader::aloneRule(const QList<QStringView> &chars, int at) const
{
    const QStringView ch = chars[at];
    const QString before = at > 0 ? chars[at - 1].toString() : u"^"_s;
    const QString after = at + 1 < chars.size() ? chars[at + 1].toString() : u"$"_s;
    QString r = rule(u"pn", ch, before + after);
    if (r.isEmpty())
        r = rule(u"p", ch, before);
    if (r.isEmpty())
        r = rule(u"n", ch, after);
    if (r.isEmpty())
        r = rule(u"c", ch, QString());
    return r;
}
