#include "language/pinyintable.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Generated tables are a few hundred kilobytes; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// A reading of this many characters or more counts as not found.
constexpr int kMaxReadingLength = 9;

// Lines of one UTF-8 table file, line ends removed; empty optional when unreadable.
std::optional<QStringList> readTableLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Only the ending of the last line; an empty section before it is still a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

qsizetype characterCount(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++n;
    }
    return n;
}

// A reading token under the 9-character rule: a longer one counts as not found.
QString acceptedReading(QStringView token)
{
    return characterCount(token) >= kMaxReadingLength ? QString() : token.toString();
}

// Calls visit(run, reading) for every run of characters and the reading token after it, in
// table order, until visit returns false.
template<typename Visit> void forEachRun(QStringView table, Visit visit)
{
    qsizetype pos = 0;
    while (pos < table.size()) {
        const qsizetype comma = table.indexOf(u',', pos);
        if (comma < 0) {
            visit(table.sliced(pos), QStringView());
            return;
        }
        qsizetype end = table.indexOf(u',', comma + 1);
        if (end < 0)
            end = table.size();
        if (!visit(table.sliced(pos, comma - pos), table.sliced(comma + 1, end - comma - 1)))
            return;
        pos = end + 1;
    }
}

// First codes of the sections a..z over GB2312 level 1, whose characters are ordered by pinyin.
constexpr std::array<int, PinyinTable::kSectionCount> kSectionFirstCodes = {
    0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8,
    0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1,
};
constexpr int kLevelOneLast = 0xD7F9;

// The neutral syllables of the ɑ-spelled list, written with a plain "a".
const QSet<QString> &plainNeutralSyllables()
{
    static const QSet<QString> set
        = {u"a"_s,  u"ba"_s, u"da"_s,    u"huai"_s, u"jia"_s, u"la"_s, u"ma"_s,
           u"na"_s, u"pa"_s, u"shang"_s, u"wa"_s,   u"ya"_s,  u"zan"_s};
    return set;
}

} // namespace

QString PinyinTable::tablesFolder(const QString &programDir)
{
    return QDir(programDir).filePath(kFolder.toString());
}

const QString &PinyinTable::letterTableText()
{
    static const QString text
        = u"Aa,A,Bb,B,Cc,C,Dd,D,Ee,E,Ff,F,Gg,G,Hh,H,Ii,I,Jj,J,Kk,K,Ll,L,Mm,M,"
          "Nn,N,Oo,O,Pp,P,Qq,Q,Rr,R,Ss,S,Tt,T,Uu,U,Vv,V,Ww,W,Xx,X,Yy,Y,Zz,Z,"_s;
    return text;
}

const QString &PinyinTable::digitTableText()
{
    static const QString text = u"0,líng,1１,yī,2,èr,3,sān,4,sì,5,wǔ,6,liù,7,qī,8,bā,9,jiǔ,+,jiā,-,"
                                "jiǎn,×,chéng,÷,chú,.,diǎn,=,=,"_s;
    return text;
}

int PinyinTable::sectionOfCode(int code)
{
    if (code < kSectionFirstCodes.front() || code > kLevelOneLast)
        return -1;
    const auto next = std::upper_bound(kSectionFirstCodes.begin(), kSectionFirstCodes.end(), code);
    return int(next - kSectionFirstCodes.begin()) - 1;
}

QString PinyinTable::searchText(QStringView table, QStringView character)
{
    QString reading;
    if (character.isEmpty())
        return reading;
    forEachRun(table, [&](QStringView run, QStringView token) {
        if (!run.contains(character))
            return true;
        reading = acceptedReading(token);
        return false;
    });
    return reading;
}

PinyinTable::Answers PinyinTable::answersOf(QStringView table)
{
    Answers answers;
    answers.reserve(table.size());
    forEachRun(table, [&](QStringView run, QStringView token) {
        const QString reading = acceptedReading(token);
        for (QStringView ch : Gbk::characters(run)) {
            const char32_t cp = Gbk::codePoint(ch);
            if (!answers.contains(cp))
                answers.insert(cp, reading);
        }
        return true;
    });
    return answers;
}

QString PinyinTable::lookUp(const Answers &answers, char32_t character)
{
    return answers.value(character);
}

QStringView PinyinTable::section(int i) const
{
    if (i < 0 || i >= m_sectionStarts.size() - 1)
        return {};
    return QStringView(m_whole).sliced(m_sectionStarts[i],
                                       m_sectionStarts[i + 1] - m_sectionStarts[i]);
}

bool PinyinTable::LoadReadingTable(const QString &programDir)
{
    // The built-in polyphonic list of the polyphonic words is built in this same step; its
    // loader calls this first and reads that list from here once it exists.
    m_whole.clear();
    m_sectionStarts.clear();
    m_sectionAnswers.clear();
    m_wholeAnswers.reset();
    m_letterAnswers.clear();
    m_digitAnswers.clear();

    const QDir dir(tablesFolder(programDir));
    const auto sections = readTableLines(dir.filePath(kReadingFile.toString()));
    const auto letters = readTableLines(dir.filePath(kLetterFile.toString()));
    const auto digits = readTableLines(dir.filePath(kDigitFile.toString()));
    if (!sections || sections->size() != kSectionCount || !letters || letters->size() != 1
        || !digits || digits->size() != 1)
        return false;

    m_sectionStarts.reserve(kSectionCount + 1);
    for (const QString &text : *sections) {
        m_sectionStarts.append(m_whole.size());
        m_whole += text;
    }
    m_sectionStarts.append(m_whole.size());
    m_sectionAnswers.resize(kSectionCount);
    m_letterAnswers = answersOf(letters->first());
    m_digitAnswers = answersOf(digits->first());
    return true;
}

bool PinyinTable::LoadPinyinTable(const QString &programDir)
{
    m_entries.clear();
    m_syllables.clear();
    m_syllableSet.clear();
    m_readingsOf.clear();

    const QDir dir(tablesFolder(programDir));
    const auto lines = readTableLines(dir.filePath(kPinyinFile.toString()));
    const auto syllables = readTableLines(dir.filePath(kSyllableFile.toString()));
    if (!lines || !syllables || syllables->size() != 1)
        return false;

    QList<PinyinEntry> entries;
    entries.reserve(lines->size());
    for (const QString &line : *lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            return false;
        entries.append({line.left(colon), line.mid(colon + 1)});
    }
    m_entries = std::move(entries);

    // The list ends with a comma, so its last item is empty; an empty text never reaches the test.
    m_syllables = syllables->first().split(u',');
    if (!m_syllables.isEmpty() && m_syllables.last().isEmpty())
        m_syllables.removeLast();
    m_syllableSet = QSet<QString>(m_syllables.begin(), m_syllables.end());

    // The all-readings scan done once for every character, in table order.
    for (const PinyinEntry &e : std::as_const(m_entries)) {
        for (QStringView ch : Gbk::characters(e.characters))
            m_readingsOf[Gbk::codePoint(ch)].append(e.reading);
    }
    return true;
}

QString PinyinTable::DefaultReading(QStringView text) const
{
    const QString trimmed = TextFile::trimSpaces(text);
    const QStringView ch = Gbk::firstCharacter(trimmed);
    if (ch.isEmpty() || ch == u",")
        return {};
    const char32_t cp = Gbk::codePoint(ch);
    const int code = Gbk::codeOf(cp);

    const Answers *chosen = nullptr;
    if (code >= 65 && code <= 122) {
        chosen = &m_letterAnswers;
    } else if ((code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.'
               || code == '=' || cp == U'×' || cp == U'÷' || cp == U'＋') {
        chosen = &m_digitAnswers;
    } else if (code > 0xFF) {
        const int s = sectionOfCode(code);
        if (s >= 0 && s < m_sectionAnswers.size())
            chosen = &sectionAnswers(s);
    }
    if (chosen) {
        const QString reading = lookUp(*chosen, cp);
        if (!reading.isEmpty())
            return reading;
    }
    return lookUp(wholeAnswers(), cp);
}

const PinyinTable::Answers &PinyinTable::sectionAnswers(int s) const
{
    std::optional<Answers> &answers = m_sectionAnswers[s];
    if (!answers)
        answers = answersOf(section(s));
    return *answers;
}

const PinyinTable::Answers &PinyinTable::wholeAnswers() const
{
    if (!m_wholeAnswers)
        m_wholeAnswers = answersOf(m_whole);
    return *m_wholeAnswers;
}

bool PinyinTable::IsSyllable(QStringView text, bool fromCharacter) const
{
    QString candidate = TextFile::trimSpaces(text);
    if (candidate.isEmpty())
        return false;
    if (fromCharacter)
        candidate = DefaultReading(candidate);
    if (candidate.isEmpty())
        return false;
    return plainNeutralSyllables().contains(candidate) || m_syllableSet.contains(candidate);
}

bool PinyinTable::IsChineseCharacter(QStringView text)
{
    const QStringView ch = Gbk::firstCharacter(text);
    if (ch.isEmpty())
        return false;
    // A character the code page lacks converts to "?", a one-byte code.
    const int code = Gbk::codeOf(Gbk::codePoint(ch));
    if (code <= 0xFF)
        return false;
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    return ((lead >= 129 && lead <= 160) || (lead >= 170 && lead <= 253)) && trail >= 64
        && trail != 255;
}

QStringList PinyinTable::AllReadings(QStringView text) const
{
    const QStringView ch = Gbk::firstCharacter(text);
    if (ch.isEmpty())
        return {};
    return m_readingsOf.value(Gbk::codePoint(ch));
}
