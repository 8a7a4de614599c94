#pragma once

#include "speech/speaker.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

struct RunState;
class SoundStore;
class SoundOutput;

// What playing needs of the learning area: its step buttons, the auto-play button's caption,
// the pinyin shown, the step itself and the dictionary switch.
class PlaybackHost
{
public:
    virtual ~PlaybackHost() = default;
    virtual bool stepButtonsEnabled() const = 0; // "下一个" enabled
    virtual void setStepButtonsEnabled(bool enabled) = 0;
    virtual QString autoPlayCaption() const = 0;
    virtual void setAutoPlayCaption(const QString &caption) = 0;
    virtual QString pinyinText() const = 0;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    // ShowStep; done runs once the step is over (at once, or when the end-of-lesson question
    // is answered and the syllable with its found words has played), with false when the step
    // ended the lesson on the "No" answer.
    virtual void showStep(std::function<void(bool goOn)> done) = 0;
    virtual bool dictionaryOn() const = 0;
    // Speaks the found words of the dictionary panel; then runs when they have been spoken.
    virtual void speakFoundWords(std::function<void()> then) = 0;
    // StopAutoPlay brings the learning area back to its place outside full-screen mode.
    virtual void moveAreaHome() = 0;
};

// The playing of the main window: a syllable with its repetitions (Timer2), auto-play through the
// lesson (Timer1), the readings player (Timer4), the counts and speeds of the three combo boxes,
// and the volume. It is also the owner-timer side of the speaker: a spoken text pauses Timer1 or
// Timer2 and resumes it afterwards.
class Playback : public QObject, public OwnerTimers
{
    Q_OBJECT
public:
    static constexpr QStringView kAutoPlay = u"自动播放";
    static constexpr QStringView kPause = u"暂停播放";
    static constexpr int kFoundWordsDelayMs = 500;
    static constexpr int kFirstReadingMs = 100;
    static constexpr int kNextReadingMs = 1000;
    static constexpr int kVolumeStep = 4369; // 15 steps make 65535
    static constexpr int kSliderMax = 15;

    Playback(RunState &state, SoundStore &store, SoundOutput &output, PlaybackHost &host,
             QObject *parent = nullptr);

    // PlaySyllable: the reading's recording in the chosen voice, repeated as chosen. then runs
    // where the syllable's part of the step is over: at once, or after the found words.
    void PlaySyllable(const QString &reading, std::function<void()> then = {});
    // StopAutoPlay: auto-play stops and its button shows "自动播放"; repetitions go on.
    void StopAutoPlay();
    // The auto-play button's click.
    void autoPlayClicked();
    // PlayReadings: every reading on the pinyin label, the first after 100 ms, then one a second.
    void PlayReadings();
    void stopReadings() { Timer4.stop(); }
    bool readingsPlaying() const { return Timer4.isActive(); }

    // Auto-play is running: its button shows "暂停播放" or its timer runs.
    bool autoPlayRunning() const;
    // Stops the auto-play timer and resets its button (a typed character, a click on the
    // character or the pinyin, the end of the lesson).
    void stopAutoPlayTimer();

    // The current sound: the recording of the last syllable played; empty when there is none.
    const QString &currentSound() const { return m_currentSound; }
    void clearCurrentSound() { m_currentSound.clear(); }
    void replayCurrentSound();

    // The combo boxes: a chosen item index sets the count, the interval or the speed to index + 1.
    void setRepetitions(int count) { m_repetitions = count; }
    void setInterval(int seconds) { m_interval = seconds; }
    void setSpeed(int tenths) { m_speed = tenths; }
    int repetitions() const { return m_repetitions; }
    int interval() const { return m_interval; }
    int speed() const { return m_speed; }
    bool paused() const { return m_paused; }

    // The volume slider, 0 at the top (full) to 15 at the bottom (silent).
    void setVolumeFromSlider(int value);
    void setFullVolume();

    // OwnerTimers: 1 is Timer1, 3 is Timer2.
    void stopOwnerTimer(SoundOwner owner) override;
    void startOwnerTimer(SoundOwner owner) override;

    QTimer Timer1; // auto-play step, speed × 100 ms
    QTimer Timer2; // next repetition, interval × 1000 ms
    QTimer Timer4; // next reading of a character with several

private:
    void autoPlayTick();
    void repetitionTick();
    void readingsTick();
    // The found words follow the syllable after half a second; then runs once they are spoken.
    void speakFoundWordsLater(std::function<void()> then);
    void enableStepButtons();

    RunState &m_state;
    SoundStore &m_store;
    SoundOutput &m_output;
    PlaybackHost &m_host;

    int m_repetitions = 1;
    int m_interval = 1;
    int m_speed = 5;
    int m_repetitionsLeft = 0;
    bool m_paused = false;
    bool m_inStep = false;
    QString m_currentSound;
    int m_readingsCounter = 0;
    int m_readingsLast = -1;
};
