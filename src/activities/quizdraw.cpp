#include "activities/quizdraw.h"

#include "language/pinyintable.h"
#include "platform/random.h"
#include "text/gbk.h"

#include <QByteArray>

QuizDraw::QuizDraw(const PinyinTable &table, Random &random) : m_table(table), m_random(random)
{
}

int QuizDraw::drawSlot()
{
    return int(3 * m_random.uniform() + 1);
}

int QuizDraw::drawFirstDistance()
{
    return int(10 * m_random.uniform() + 5);
}

int QuizDraw::drawSecondDistance()
{
    return int(10 * m_random.uniform() + 10);
}

QString QuizDraw::distractorReading(QStringView questionCharacter)
{
    // A smaller table (a test's, a damaged data set) offers all it has.
    const int entries = std::min(kDistractorEntries, m_table.entryCount());
    if (entries <= 0)
        return QString();
    int i = int(entries * m_random.uniform());
    if (m_table.entry(i).characters.contains(questionCharacter))
        i = int((i % kRedrawModulus + 1) * m_random.uniform());
    return m_table.entry(i).reading;
}

QString QuizDraw::distractorCharacter(QStringView questionCharacter, int distance) const
{
    const QStringView first = Gbk::firstCharacter(questionCharacter);
    const int code = first.isEmpty() ? -1 : Gbk::codeOf(QStringView(first).toUcs4().value(0));
    if (code < 0)
        return QString();
    const int m = code - distance;
    const QString candidate = characterAtCode(m);
    const QString reading = m_table.DefaultReading(candidate);
    if (!reading.isEmpty() && reading.size() <= kTooLongReading - 1)
        return candidate;
    // Further down only a reading shorter than seven letters will do.
    for (int k = 1; k <= kCharacterSearch; ++k) {
        const QString below = characterAtCode(m - k);
        const QString r = m_table.DefaultReading(below);
        if (!r.isEmpty() && r.size() < kTooLongReading - 1)
            return below;
    }
    return characterAtCode(m - kCharacterSearch);
}

QString QuizDraw::characterAtCode(int code)
{
    if (code <= 0)
        return QString();
    QByteArray bytes;
    if (code > 0xFF)
        bytes.append(char((code >> 8) & 0xFF));
    bytes.append(char(code & 0xFF));
    const QString text = Gbk::decode(bytes);
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return QString();
    // A lead byte with a trail byte that is a character of its own decodes to two characters:
    // such a code is no single character.
    if (Gbk::characters(text).size() != 1 || Gbk::codeOf(text.toUcs4().value(0)) != code)
        return QString();
    return text;
}
