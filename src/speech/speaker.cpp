#include "speech/speaker.h"

#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "speech/soundstore.h"
#include "text/gbk.h"

#include <QCoreApplication>

namespace {

// A reading this long or longer is not a syllable (the readings of Korean name characters).
constexpr int kMaxSpokenReading = 7;

bool isAsciiDigit(QStringView ch)
{
    return ch.size() == 1 && ch[0] >= u'0' && ch[0] <= u'9';
}

bool ownsTimer(SoundOwner owner)
{
    return owner == SoundOwner::MainAutoPlay || owner == SoundOwner::ReadingAutoPlay
        || owner == SoundOwner::MainRepetition;
}

bool spoken(const QString &reading)
{
    return !reading.isEmpty() && reading.size() < kMaxSpokenReading;
}

} // namespace

Speaker::Speaker(SpeechContext &context, const PinyinTable &table, const PolyphonicWords &words,
                 SoundStore &store)
    : m_context(context), m_table(table), m_words(words), m_store(store)
{
}

std::optional<NumberReading> Speaker::numberAt(QStringView text, const QList<QStringView> &chars,
                                               int p)
{
    const QStringView ch = chars[p - 1];
    if (!isAsciiDigit(ch) || (p > 1 && isAsciiDigit(chars[p - 2])))
        return std::nullopt;
    return NumberWords(text.sliced(ch.data() - text.data()));
}

void Speaker::SpeakText(QStringView textView)
{
    if (m_context.shuttingDown() || textView.isEmpty())
        return;
    const SoundOwner owner = m_context.soundOwner();
    if (m_timers && ownsTimer(owner))
        m_timers->stopOwnerTimer(owner);
    if (m_context.speechBusy())
        return;
    m_context.setSpeechBusy(true);

    // Events run while we speak and may change whatever the caller's text lives in.
    const QString text = textView.toString();
    const QList<QStringView> chars = Gbk::characters(text);
    const QStringList readings = m_words.Readings(chars, m_table);
    const int n = int(chars.size());
    for (int p = 1; p <= n && m_context.speechBusy() && !m_context.shuttingDown(); ++p) {
        if (m_context.soundOwner() == SoundOwner::Abort) {
            m_context.setSpeechBusy(false);
            return;
        }
        m_context.classifyCharacter(chars[p - 1]);
        if (const auto number = numberAt(text, chars, p)) {
            SpeakCharacters(number->words);
            p += number->covered;
            if (p > n)
                break;
            // The character after a number is read in this same step; it joins the new set
            // like every other character of the text.
            m_context.classifyCharacter(chars[p - 1]);
        }
        const QString &reading = readings.at(p - 1);
        if (spoken(reading))
            m_store.SpeakSyllable(reading, m_context.femaleVoice(), m_context.syllableGap());
        QCoreApplication::processEvents();
    }
    m_context.setSpeechBusy(false);
    const SoundOwner endOwner = m_context.soundOwner();
    if (m_timers && ownsTimer(endOwner))
        m_timers->startOwnerTimer(endOwner);
}

void Speaker::SpeakCharacters(QStringView text)
{
    for (QStringView ch : Gbk::characters(text))
        m_store.SpeakSyllable(m_table.DefaultReading(ch), m_context.femaleVoice(),
                              m_context.syllableGap());
}

QString Speaker::ReadingAt(QStringView text, int position) const
{
    const QList<QStringView> chars = Gbk::characters(text);
    if (position < 1 || position > chars.size())
        return {};
    return m_words.Readings(chars, m_table).at(position - 1);
}

QStringList Speaker::Readings(QStringView text) const
{
    return m_words.Readings(Gbk::characters(text), m_table);
}

QStringList Speaker::SpeechPlan(QStringView text) const
{
    QStringList plan;
    const QList<QStringView> chars = Gbk::characters(text);
    const QStringList readings = m_words.Readings(chars, m_table);
    const int n = int(chars.size());
    for (int p = 1; p <= n; ++p) {
        if (const auto number = numberAt(text, chars, p)) {
            for (QStringView ch : Gbk::characters(number->words))
                plan.append(m_table.DefaultReading(ch));
            p += number->covered;
            if (p > n)
                break;
        }
        const QString &reading = readings.at(p - 1);
        if (spoken(reading))
            plan.append(reading);
    }
    return plan;
}
