#include "speech/speaker.h"

#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "speech/soundstore.h"
#include "text/gbk.h"

#include <utility>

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
                 SoundStore &store, QObject *parent)
    : QObject(parent), m_context(context), m_table(table), m_words(words), m_store(store)
{
    m_gap.setSingleShot(true);
    m_gap.setTimerType(Qt::PreciseTimer);
    connect(&m_gap, &QTimer::timeout, this, &Speaker::walk);
}

Speaker::~Speaker() = default;

std::optional<NumberReading> Speaker::numberAt(QStringView text, const QList<QStringView> &chars,
                                               int p)
{
    const QStringView ch = chars[p - 1];
    if (!isAsciiDigit(ch) || (p > 1 && isAsciiDigit(chars[p - 2])))
        return std::nullopt;
    return NumberWords(text.sliced(ch.data() - text.data()));
}

void Speaker::SpeakText(QStringView textView, const QObject *context, Then then)
{
    // A text stopped by a cleared flag ends at its next character; a new text asked for before
    // that comes does not wait for it, but the old one ends first, restarting its owner's timer
    // before the new one stops it again.
    if (m_active && m_wholeText && !m_context.speechBusy())
        walk();
    const bool dropped = [&] {
        if (m_context.shuttingDown() || textView.isEmpty())
            return true;
        const SoundOwner owner = m_context.soundOwner();
        if (m_timers && ownsTimer(owner))
            m_timers->stopOwnerTimer(owner);
        return m_context.speechBusy() || m_active;
    }();
    if (dropped) {
        if (then)
            then();
        return;
    }
    m_context.setSpeechBusy(true);
    // The caller's text may change while we speak: the walk keeps its own copy.
    m_text = textView.toString();
    m_chars = Gbk::characters(m_text);
    m_readings = m_words.Readings(m_chars, m_table);
    m_p = 1;
    m_afterNumber = false;
    m_numberWords.clear();
    m_wholeText = true;
    start(context, std::move(then));
    walk();
}

void Speaker::SpeakCharacters(QStringView text, const QObject *context, Then then)
{
    if (m_active) {
        if (then)
            then();
        return;
    }
    m_numberWords.clear();
    for (QStringView ch : Gbk::characters(text))
        m_numberWords.append(m_table.DefaultReading(ch));
    m_wholeText = false;
    start(context, std::move(then));
    walk();
}

void Speaker::start(const QObject *context, Then then)
{
    m_active = true;
    m_hasContext = context != nullptr;
    m_thenContext = context;
    m_then = std::move(then);
}

void Speaker::walk()
{
    m_gap.stop();
    // Characters without a syllable cost no time; a long run of them still lets events in now
    // and then, so that a window never waits on a wall of punctuation.
    constexpr int kQuietRun = 512;
    int quiet = 0;
    while (m_active) {
        // Number words are spoken whole, one gap each, without looking at the flags.
        if (!m_numberWords.isEmpty()) {
            beat(m_numberWords.takeFirst());
            return;
        }
        if (!m_wholeText) {
            finish(false);
            return;
        }
        const int n = int(m_chars.size());
        if (m_afterNumber) {
            m_afterNumber = false;
            if (m_p > n) {
                finish(true);
                return;
            }
            // The character after a number is read in this same step; it joins the new set
            // like every other character of the text.
            m_context.classifyCharacter(m_chars[m_p - 1]);
        } else {
            if (m_p > n || !m_context.speechBusy() || m_context.shuttingDown()) {
                finish(true);
                return;
            }
            if (m_context.soundOwner() == SoundOwner::Abort) {
                finish(false);
                return;
            }
            m_context.classifyCharacter(m_chars[m_p - 1]);
            if (const auto number = numberAt(m_text, m_chars, m_p)) {
                for (QStringView ch : Gbk::characters(number->words))
                    m_numberWords.append(m_table.DefaultReading(ch));
                m_p += number->covered;
                m_afterNumber = true;
                continue;
            }
        }
        const QString reading = m_readings.at(m_p - 1);
        ++m_p;
        if (spoken(reading)) {
            beat(reading);
            return;
        }
        if (++quiet == kQuietRun) {
            m_gap.start(0);
            return;
        }
    }
}

void Speaker::beat(const QString &reading)
{
    m_store.PlayReading(reading, m_context.femaleVoice());
    // The gap counts from the start of the sound: a long syllable is cut off by the next one.
    m_gap.start(SoundStore::gapMilliseconds(m_context.syllableGap()));
}

void Speaker::finish(bool restartOwner)
{
    m_gap.stop();
    m_active = false;
    if (m_wholeText) {
        m_context.setSpeechBusy(false);
        const SoundOwner endOwner = m_context.soundOwner();
        if (restartOwner && m_timers && ownsTimer(endOwner))
            m_timers->startOwnerTimer(endOwner);
    }
    m_text.clear();
    m_chars.clear();
    m_readings.clear();
    m_numberWords.clear();
    runThen();
    Q_EMIT textEnded();
}

void Speaker::runThen()
{
    Then then = std::exchange(m_then, {});
    const bool alive = !m_hasContext || m_thenContext;
    m_thenContext = nullptr;
    m_hasContext = false;
    if (then && alive)
        then();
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
