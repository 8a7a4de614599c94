#include "language/tablebuilder.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The neutral syllables written with "ɑ" in place of "a".
const QSet<QString> &alphaSyllables()
{
    static const QSet<QString> set
        = {u"a"_s,  u"ba"_s, u"bian"_s, u"da"_s,    u"huai"_s, u"jia"_s, u"la"_s,
           u"ma"_s, u"na"_s, u"pa"_s,   u"shang"_s, u"wa"_s,   u"ya"_s,  u"zan"_s};
    return set;
}

struct Mark
{
    char16_t marked;
    char16_t plain;
    int tone;
};

// clang-format off
constexpr Mark kMarks[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ē', u'e', 1},
    {u'é', u'e', 2}, {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2},
    {u'ǐ', u'i', 3}, {u'ì', u'i', 4}, {u'ō', u'o', 1}, {u'ó', u'o', 2}, {u'ǒ', u'o', 3},
    {u'ò', u'o', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2}, {u'ǔ', u'u', 3}, {u'ù', u'u', 4},
    {u'ǖ', u'ü', 1}, {u'ǘ', u'ü', 2}, {u'ǚ', u'ü', 3}, {u'ǜ', u'ü', 4}, {u'ń', u'n', 2},
    {u'ň', u'n', 3}, {u'ǹ', u'n', 4}, {u'ḿ', u'm', 2}, {u'ế', u'ê', 2}, {u'ề', u'ê', 4},
    {u'ɑ', u'a', 0},
    // Tones Unicode can only write with a combining mark (m̄, ê̄, ê̌ …).
    {u'\u0304', 0, 1}, {u'\u0301', 0, 2}, {u'\u030C', 0, 3}, {u'\u0300', 0, 4},
};
// clang-format on

// Digits and signs that read like a syllable, kept in the runs of those readings so that the
// whole-table search finds them (the full-width plus, circled and Roman numerals, the zero 〇).
// Full-width digits are left out: they have no reading and a text passes over them in silence.
struct SymbolRun
{
    QStringView reading;
    QStringView symbols;
};
// clang-format off
constexpr SymbolRun kSymbolRuns[] = {
    {u"líng", u"0〇"},          {u"yī", u"1①⑴⒈㈠Ⅰⅰ"},    {u"èr", u"2②⑵⒉㈡Ⅱⅱ"},
    {u"sān", u"3③⑶⒊㈢Ⅲⅲ"},    {u"sì", u"4④⑷⒋㈣Ⅳⅳ"},    {u"wǔ", u"5⑤⑸⒌㈤Ⅴⅴ"},
    {u"liù", u"6⑥⑹⒍㈥Ⅵⅵ"},    {u"qī", u"7⑦⑺⒎㈦Ⅶⅶ"},    {u"bā", u"8⑧⑻⒏㈧Ⅷⅷ"},
    {u"jiǔ", u"9⑨⑼⒐㈨Ⅸⅸ"},   {u"shí", u"⑩⑽⒑㈩Ⅹⅹ"},     {u"jiā", u"＋+"},
    {u"jiǎn", u"－-"},          {u"chéng", u"×"},          {u"chú", u"÷"},
};
// clang-format on

QString fromCodePoint(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

// Orders characters by their code page code (so GB2312 level 1 keeps its pinyin order), then
// the characters the code page lacks by code point.
qint64 characterKey(char32_t cp)
{
    const int code = Gbk::codeOf(cp);
    return code >= 0 ? code : 0x10000 + qint64(cp);
}

void appendUnique(QStringList &list, const QString &item)
{
    if (!item.isEmpty() && !list.contains(item))
        list.append(item);
}

// The text after the last ":" of one "locations:reading" item.
QStringView afterColon(QStringView item)
{
    const qsizetype colon = item.lastIndexOf(u':');
    return colon < 0 ? item : item.sliced(colon + 1);
}

int toneRank(int tone)
{
    return tone == 0 ? 5 : tone;
}

} // namespace

std::optional<QString> TableBuilder::readUnihanFile(const QString &path)
{
    QByteArray bytes;
    if (path.endsWith(u".bz2")) {
        QProcess bzip2;
        bzip2.start(u"bzip2"_s, {u"-dc"_s, path});
        if (!bzip2.waitForFinished(-1) || bzip2.exitStatus() != QProcess::NormalExit
            || bzip2.exitCode() != 0)
            return std::nullopt;
        bytes = bzip2.readAllStandardOutput();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = file.readAll();
    }
    return QString::fromUtf8(bytes);
}

QString TableBuilder::tonelessOf(QStringView reading, int *tone)
{
    QString plain;
    plain.reserve(reading.size());
    int found = 0;
    for (QChar c : reading) {
        const Mark *mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                        [c](const Mark &m) { return m.marked == c.unicode(); });
        if (mark == std::end(kMarks)) {
            plain.append(c);
            continue;
        }
        if (mark->plain)
            plain.append(QChar(mark->plain));
        if (found == 0)
            found = mark->tone;
    }
    if (tone)
        *tone = found;
    return plain;
}

QString TableBuilder::normalizedReading(QStringView reading)
{
    QString text = reading.toString().normalized(QString::NormalizationForm_C);
    int tone = 0;
    const QString plain = tonelessOf(text, &tone);
    if (tone == 0 && alphaSyllables().contains(plain)) {
        text = plain;
        text.replace(u'a', u'ɑ');
    }
    return text;
}

bool TableBuilder::readingLess(const QString &a, const QString &b)
{
    int toneA = 0, toneB = 0;
    QString keyA = tonelessOf(a, &toneA);
    QString keyB = tonelessOf(b, &toneB);
    // ü sorts after every u-syllable, as "v" does; ê with e.
    for (QString *key : {&keyA, &keyB}) {
        key->replace(u'ü', u'v');
        key->replace(u'ê', u'e');
    }
    if (keyA != keyB)
        return keyA < keyB;
    if (toneA != toneB)
        return toneRank(toneA) < toneRank(toneB);
    return a < b;
}

void TableBuilder::addUnihanText(QStringView text)
{
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.startsWith(u"U+"))
            continue;
        const qsizetype tab1 = line.indexOf(u'\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf(u'\t', tab1 + 1);
        if (tab2 < 0)
            continue;
        bool ok = false;
        const uint cp = line.sliced(2, tab1 - 2).toUInt(&ok, 16);
        if (!ok || cp == 0 || cp > 0x10FFFF)
            continue;
        const QStringView field = line.sliced(tab1 + 1, tab2 - tab1 - 1);
        const QStringView value = line.sliced(tab2 + 1).trimmed();

        if (field == u"kMandarin") {
            CharacterData &d = m_data[cp];
            for (QStringView r : value.tokenize(u' ', Qt::SkipEmptyParts))
                appendUnique(d.mandarin, normalizedReading(r));
        } else if (field == u"kXHC1983") {
            CharacterData &d = m_data[cp];
            for (QStringView item : value.tokenize(u' ', Qt::SkipEmptyParts))
                appendUnique(d.xhc, normalizedReading(afterColon(item)));
        } else if (field == u"kHanyuPinyin") {
            CharacterData &d = m_data[cp];
            for (QStringView item : value.tokenize(u' ', Qt::SkipEmptyParts)) {
                for (QStringView r : afterColon(item).tokenize(u',', Qt::SkipEmptyParts))
                    appendUnique(d.hanyuPinyin, normalizedReading(r));
            }
        } else if (field == u"kHanyuPinlu") {
            CharacterData &d = m_data[cp];
            for (QStringView item : value.tokenize(u' ', Qt::SkipEmptyParts)) {
                const qsizetype open = item.indexOf(u'(');
                if (open <= 0 || !item.endsWith(u')'))
                    continue;
                const int count = item.sliced(open + 1, item.size() - open - 2).toInt();
                d.pinlu.insert(normalizedReading(item.first(open)), count);
            }
        } else if (field == u"kFrequency") {
            // Only worth keeping for characters that also have a reading; harmless otherwise.
            const int f = value.toInt(&ok);
            if (ok && f >= 1 && f <= 5)
                m_data[cp].frequency = f;
        }
    }
}

bool TableBuilder::build()
{
    m_sections.clear();
    m_entries.clear();
    m_syllables.clear();
    m_report = {};

    // A syllable is real when the modern standard dictionary (kXHC1983) has it in some tone.
    QSet<QString> realSyllables;
    for (const CharacterData &d : std::as_const(m_data)) {
        for (const QString &r : d.xhc)
            realSyllables.insert(tonelessOf(r));
    }
    const auto isUsable = [&](const QString &r) {
        return Gbk::canEncode(r) && realSyllables.contains(tonelessOf(r));
    };

    // Reading table: every character with a Mandarin reading, once, under its default reading.
    // kMandarin leads with the most common reading; one the code page cannot spell would give
    // the program a reading it cannot name a recording by, so the first spellable one is taken.
    const auto unihanDefaultOf = [](const CharacterData &d) -> QString {
        const QStringList *lists[] = {&d.mandarin, &d.xhc, &d.hanyuPinyin};
        QString first;
        for (const QStringList *list : lists) {
            for (const QString &r : *list) {
                if (first.isEmpty())
                    first = r;
                if (Gbk::canEncode(r))
                    return r;
            }
        }
        return first;
    };
    const auto defaultOf = [&](char32_t cp, const CharacterData &d) -> QString {
        if (!m_preferred.isEmpty()) {
            const QString preferred = normalizedReading(m_preferred.value(cp));
            if (!preferred.isEmpty() && isUsable(preferred))
                return preferred;
        }
        return unihanDefaultOf(d);
    };

    // section → reading → characters
    QList<QMap<QString, QList<char32_t>>> runs(PinyinTable::kSectionCount);
    QSet<char32_t> placed;
    const auto sectionOfReading = [](const QString &reading) {
        const QString plain = tonelessOf(reading);
        QChar initial = plain.isEmpty() ? QChar() : plain.front();
        if (initial == u'ê')
            initial = u'e';
        return int(PinyinTable::kSectionLetters.indexOf(initial));
    };
    int unplaced = 0;
    for (auto it = m_data.cbegin(); it != m_data.cend(); ++it) {
        const QString reading = defaultOf(it.key(), it.value());
        if (reading.isEmpty())
            continue;
        const int code = Gbk::codeOf(it.key());
        // GB2312 level 1 goes where the code range sends the search; the rest by its initial.
        int section = ((code & 0xFF) >= 0xA1) ? PinyinTable::sectionOfCode(code) : -1;
        if (section < 0)
            section = sectionOfReading(reading);
        if (section < 0) {
            ++unplaced;
            continue;
        }
        runs[section][reading].append(it.key());
        placed.insert(it.key());
    }
    if (placed.isEmpty())
        return false;
    for (const SymbolRun &s : kSymbolRuns) {
        const QString reading = s.reading.toString();
        for (QStringView ch : Gbk::characters(s.symbols)) {
            const char32_t cp = Gbk::codePoint(ch);
            if (placed.contains(cp))
                continue;
            runs[sectionOfReading(reading)][reading].append(cp);
            placed.insert(cp);
        }
    }

    for (const auto &sectionRuns : std::as_const(runs)) {
        QStringList readings = sectionRuns.keys();
        std::sort(readings.begin(), readings.end(), readingLess);
        QString text;
        for (const QString &reading : std::as_const(readings)) {
            QList<char32_t> chars = sectionRuns.value(reading);
            std::sort(chars.begin(), chars.end(),
                      [](char32_t a, char32_t b) { return characterKey(a) < characterKey(b); });
            for (char32_t cp : std::as_const(chars))
                text += fromCodePoint(cp);
            text += u',' + reading + u',';
            ++m_report.readingRuns;
        }
        m_sections.append(text);
    }
    m_report.readingCharacters = int(placed.size());

    // Pinyin table: every reading of every GB2312 character. The dictionary's own list
    // (kXHC1983) first, else the larger Hanyu Da Zidian's, else the Mandarin field; the default
    // reading always belongs, so that whatever the program reads aloud has an entry.
    QMap<QString, QList<char32_t>> charactersOf;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QString ch = Gbk::decode(QByteArrayView(bytes, 2));
            if (ch.size() != 1 || ch[0] == QChar::ReplacementCharacter)
                continue;
            ++m_report.gb2312Total;
            const CharacterData d = m_data.value(ch[0].unicode());
            QStringList all = !d.xhc.isEmpty() ? d.xhc
                : !d.hanyuPinyin.isEmpty()     ? d.hanyuPinyin
                                               : d.mandarin;
            appendUnique(all, defaultOf(ch[0].unicode(), d));
            for (const QString &used : m_inUse.value(ch[0].unicode())) {
                const QString r = normalizedReading(used);
                if (d.mandarin.contains(r) || d.xhc.contains(r) || d.hanyuPinyin.contains(r))
                    appendUnique(all, r);
            }
            // Unihan's own first reading stays too (子 keeps its neutral zi beside zǐ).
            appendUnique(all, unihanDefaultOf(d));
            bool any = false;
            for (const QString &r : std::as_const(all)) {
                if (!isUsable(r)) {
                    ++m_report.droppedReadings;
                    continue;
                }
                charactersOf[r].append(ch[0].unicode());
                any = true;
            }
            if (any)
                ++m_report.gb2312Covered;
        }
    }
    QStringList readings = charactersOf.keys();
    std::sort(readings.begin(), readings.end(), readingLess);
    for (const QString &reading : std::as_const(readings)) {
        QList<char32_t> chars = charactersOf.value(reading);
        // Within an entry: characters read this way by default first, then the more frequent.
        std::stable_sort(chars.begin(), chars.end(), [&](char32_t a, char32_t b) {
            const CharacterData &da = m_data[a];
            const CharacterData &db = m_data[b];
            const bool defA = defaultOf(a, da) == reading, defB = defaultOf(b, db) == reading;
            if (defA != defB)
                return defA;
            const int pa = da.pinlu.value(reading), pb = db.pinlu.value(reading);
            if (pa != pb)
                return pa > pb;
            if (da.frequency != db.frequency)
                return da.frequency < db.frequency;
            return characterKey(a) < characterKey(b);
        });
        QString run;
        for (char32_t cp : std::as_const(chars))
            run += fromCodePoint(cp);
        m_entries.append({reading, run});
        m_syllables.append(reading);
        m_report.pinyinCharacters += int(chars.size());
    }
    m_report.pinyinEntries = int(m_entries.size());
    m_report.unplacedCharacters = unplaced;
    return true;
}

bool TableBuilder::write(const QString &programDir) const
{
    const QString folder = PinyinTable::tablesFolder(programDir);
    if (!QDir().mkpath(folder))
        return false;
    const QDir dir(folder);
    const auto save = [&](QStringView name, const QStringList &lines) {
        QByteArray bytes;
        for (const QString &line : lines) {
            bytes += line.toUtf8();
            bytes += '\n';
        }
        return TextFile::writeBytes(dir.filePath(name.toString()), bytes);
    };
    QStringList pinyinLines;
    pinyinLines.reserve(m_entries.size());
    for (const PinyinEntry &e : m_entries)
        pinyinLines.append(e.reading + u':' + e.characters);
    return save(PinyinTable::kReadingFile, m_sections)
        && save(PinyinTable::kLetterFile, {PinyinTable::letterTableText()})
        && save(PinyinTable::kDigitFile, {PinyinTable::digitTableText()})
        && save(PinyinTable::kPinyinFile, pinyinLines)
        && save(PinyinTable::kSyllableFile, {m_syllables.join(u',') + u','});
}
