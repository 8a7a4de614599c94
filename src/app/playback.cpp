#include "app/playback.h"

#include "app/lessonstepper.h"
#include "core/runstate.h"
#include "platform/soundoutput.h"
#include "speech/soundstore.h"


using namespace Qt::StringLiterals;

namespace {

QStringList readingsOf(const QString &pinyin)
{
    return pinyin.trimmed().split(u' ', Qt::SkipEmptyParts);
}

} // namespace

Playback::Playback(RunState &state, SoundStore &store, SoundOutput &output, PlaybackHost &host,
                   QObject *parent)
    : QObject(parent), m_state(state), m_store(store), m_output(output), m_host(host)
{
    Timer1.setObjectName(u"Timer1"_s);
    Timer2.setObjectName(u"Timer2"_s);
    Timer4.setObjectName(u"Timer4"_s);
    connect(&Timer1, &QTimer::timeout, this, &Playback::autoPlayTick);
    connect(&Timer2, &QTimer::timeout, this, &Playback::repetitionTick);
    connect(&Timer4, &QTimer::timeout, this, &Playback::readingsTick);
}

void Playback::PlaySyllable(const QString &reading, std::function<void()> then)
{
    if (LessonStepper::isPlayableReading(reading)) {
        m_currentSound = m_store.SoundFileOf(reading, m_state.femaleVoice);
        if (m_repetitions > 1) {
            Timer1.stop();
            m_state.soundOwner = SoundOwner::MainRepetition;
            m_store.PlaySoundFile(m_currentSound);
            m_repetitionsLeft = m_repetitions - 1;
            Timer2.start(m_interval * 1000);
            // The last repetition enables the step buttons.
            if (then)
                then();
            return;
        }
        m_store.PlaySoundFile(m_currentSound);
        if (m_host.dictionaryOn()) {
            speakFoundWordsLater([this, then = std::move(then)] {
                enableStepButtons();
                if (then)
                    then();
            });
            return;
        }
    }
    enableStepButtons();
    if (then)
        then();
}

void Playback::StopAutoPlay()
{
    if (!m_state.fullScreen)
        m_host.moveAreaHome();
    m_state.soundOwner = SoundOwner::None;
    if (autoPlayRunning())
        stopAutoPlayTimer();
}

bool Playback::autoPlayRunning() const
{
    return m_host.autoPlayCaption() == kPause || Timer1.isActive();
}

void Playback::stopAutoPlayTimer()
{
    Timer1.stop();
    m_host.setAutoPlayCaption(kAutoPlay.toString());
}

void Playback::autoPlayClicked()
{
    if (m_host.position() == 0)
        m_host.setPosition(1);
    if (m_host.autoPlayCaption() != kAutoPlay || Timer1.isActive() || Timer2.isActive()) {
        Timer2.stop();
        Timer1.stop();
        m_host.setAutoPlayCaption(kAutoPlay.toString());
        m_paused = true;
        m_state.soundOwner = SoundOwner::None;
    } else {
        m_state.speechBusy = false; // a text being spoken stops at its next character
        Timer1.start(m_speed * 100);
        m_host.setAutoPlayCaption(kPause.toString());
        m_paused = false;
        m_state.soundOwner = SoundOwner::MainAutoPlay;
    }
}

void Playback::autoPlayTick()
{
    // A step still running (its end-of-lesson question is open, or it waits to speak the found
    // words) lets this tick pass: two steps never overlap.
    if (Timer2.isActive() || m_inStep)
        return;
    if (m_state.speechBusy)
        Timer1.stop(); // the speaker starts it again when its text ends
    m_inStep = true;
    m_host.showStep([this](bool goOn) {
        m_inStep = false;
        // After "No" at the end of the lesson the lesson stays restarted, so that the next
        // "下一个" shows its first character.
        if (goOn)
            m_host.setPosition(m_host.position() + 1);
        if (Timer1.interval() != m_speed * 100)
            Timer1.setInterval(m_speed * 100);
    });
}

void Playback::repetitionTick()
{
    if (m_repetitionsLeft > 0)
        m_store.PlaySoundFile(m_currentSound);
    if (Timer2.interval() != m_interval * 1000)
        Timer2.setInterval(m_interval * 1000);
    if (--m_repetitionsLeft >= 0)
        return;
    Timer2.stop();
    auto over = [this] {
        // The found words were spoken while the repetitions still owned the sound, and the
        // speaker gave their timer back at the end: the repetitions are over all the same.
        Timer2.stop();
        m_state.soundOwner = SoundOwner::MainAutoPlay;
        enableStepButtons();
        if (!m_paused && m_host.autoPlayCaption() == kPause)
            Timer1.start(m_speed * 100);
    };
    if (m_host.dictionaryOn())
        speakFoundWordsLater(over);
    else
        over();
}

void Playback::PlayReadings()
{
    m_readingsCounter = 0;
    m_readingsLast = int(readingsOf(m_host.pinyinText()).size()) - 1;
    Timer4.start(kFirstReadingMs);
}

void Playback::readingsTick()
{
    const QString pinyin = m_host.pinyinText();
    if (pinyin.isEmpty()) {
        Timer4.stop();
        return;
    }
    if (Timer4.interval() != kNextReadingMs)
        Timer4.setInterval(kNextReadingMs);
    const QStringList readings = readingsOf(pinyin);
    if (m_readingsCounter >= readings.size()) {
        Timer4.stop();
        return;
    }
    m_store.PlaySoundFile(m_store.SoundFileOf(readings.at(m_readingsCounter), m_state.femaleVoice));
    ++m_readingsCounter;
    if (m_readingsCounter > m_readingsLast)
        Timer4.stop();
}

void Playback::replayCurrentSound()
{
    m_store.PlaySoundFile(m_currentSound);
}

void Playback::setVolumeFromSlider(int value)
{
    const int level = kSliderMax - qBound(0, value, kSliderMax);
    m_output.setVolume(level * kVolumeStep, level * kVolumeStep);
}

void Playback::setFullVolume()
{
    m_output.setVolume(kSliderMax * kVolumeStep, kSliderMax * kVolumeStep);
}

void Playback::stopOwnerTimer(SoundOwner owner)
{
    if (owner == SoundOwner::MainAutoPlay)
        Timer1.stop();
    else if (owner == SoundOwner::MainRepetition)
        Timer2.stop();
}

void Playback::startOwnerTimer(SoundOwner owner)
{
    if (owner == SoundOwner::MainAutoPlay)
        Timer1.start();
    else if (owner == SoundOwner::MainRepetition)
        Timer2.start();
}

// The step buttons are still disabled and auto-play skips its ticks while the words wait.
void Playback::speakFoundWordsLater(std::function<void()> then)
{
    const bool wasInStep = m_inStep;
    m_inStep = true;
    QTimer::singleShot(kFoundWordsDelayMs, this, [this, wasInStep, then = std::move(then)] {
        m_inStep = wasInStep;
        m_host.speakFoundWords(then);
    });
}

void Playback::enableStepButtons()
{
    if (!m_host.stepButtonsEnabled())
        m_host.setStepButtonsEnabled(true);
}
