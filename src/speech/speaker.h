#pragma once

#include "core/runstate.h"
#include "language/numberwords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <functional>
#include <optional>

class PinyinTable;
class PolyphonicWords;
class SoundStore;

// What the speaker reads and changes of the run: the three flags that stop or drop a text, the
// voice, the syllable gap, and the new set every spoken character is classified into.
class SpeechContext
{
public:
    virtual ~SpeechContext() = default;
    virtual bool shuttingDown() const = 0;
    virtual SoundOwner soundOwner() const = 0;
    virtual bool speechBusy() const = 0;
    virtual void setSpeechBusy(bool busy) = 0;
    virtual bool femaleVoice() const = 0;
    virtual double syllableGap() const = 0;
    virtual void classifyCharacter(QStringView character) = 0;
};

// The timers a text pauses while it is spoken: the main window's auto-play and repetition, the
// reading window's auto-play. The windows implement it, so the speaker knows no window.
class OwnerTimers
{
public:
    virtual ~OwnerTimers() = default;
    virtual void stopOwnerTimer(SoundOwner owner) = 0;
    virtual void startOwnerTimer(SoundOwner owner) = 0;
};

// The run state seen as a SpeechContext; the lookup is what the new-set classification asks.
class RunStateSpeech : public SpeechContext
{
public:
    RunStateSpeech(RunState &state, const ReadingLookup &lookup) : m_state(state), m_lookup(lookup)
    {
    }
    bool shuttingDown() const override { return m_state.shuttingDown; }
    SoundOwner soundOwner() const override { return m_state.soundOwner; }
    bool speechBusy() const override { return m_state.speechBusy; }
    void setSpeechBusy(bool busy) override { m_state.speechBusy = busy; }
    bool femaleVoice() const override { return m_state.femaleVoice; }
    double syllableGap() const override { return m_state.settings.syllableGap; }
    void classifyCharacter(QStringView character) override
    {
        m_state.records.ClassifyCharacter(character, m_lookup);
    }

private:
    RunState &m_state;
    const ReadingLookup &m_lookup;
};

// Reads texts aloud, syllable by syllable: each character by its word context, else by its
// default reading; two- and three-digit numbers as numbers. A text is walked a syllable at a
// time on the event loop: SpeakText returns at once, the syllable gap is a single-shot timer and
// everything else (a click that clears the speech-busy flag, a tick, a window closing) runs
// between two syllables. Only one text is spoken at a time; the speech-busy flag is the state.
class Speaker : public QObject
{
    Q_OBJECT
public:
    // What runs when a text has been spoken, stopped or dropped. It is dropped itself when the
    // context object is gone by then.
    using Then = std::function<void()>;

    Speaker(SpeechContext &context, const PinyinTable &table, const PolyphonicWords &words,
            SoundStore &store, QObject *parent = nullptr);
    ~Speaker() override;

    void setOwnerTimers(OwnerTimers *timers) { m_timers = timers; }
    OwnerTimers *ownerTimers() const { return m_timers; }

    // Starts speaking the text and returns. A text asked for while another is spoken is dropped
    // (then runs at once); the owner's timer is paused for the time of the text. A text whose
    // walk was stopped by a cleared speech-busy flag but has not reached its next syllable yet
    // ends there, before the new one starts.
    void SpeakText(QStringView text, const QObject *context = nullptr, Then then = {});
    // Speaks the default reading of every character, one syllable gap each, even when a
    // character has no reading, without stopping. Used for number words.
    void SpeakCharacters(QStringView text, const QObject *context = nullptr, Then then = {});

    // A text (or a run of characters) is being walked.
    bool speaking() const { return m_active; }

    // The reading SpeakText gives the character at the 1-based position: context first, then
    // the default reading. Empty when it has none or the position is outside the text.
    QString ReadingAt(QStringView text, int position) const;
    // ReadingAt for every position of the text, the text read once: one entry per character.
    QStringList Readings(QStringView text) const;
    // The readings SpeakText would speak, in order, without speaking them.
    QStringList SpeechPlan(QStringView text) const;

Q_SIGNALS:
    // A text or a run of characters ended: spoken, stopped or aborted.
    void textEnded();

private:
    // The number words at position p (1-based) of the characters, when a number starts there.
    static std::optional<NumberReading> numberAt(QStringView text, const QList<QStringView> &chars,
                                                 int p);

    void start(const QObject *context, Then then);
    // Walks on from where the last syllable left off, up to the next syllable or the end.
    void walk();
    // Plays a syllable (when it has a reading) and waits the syllable gap before walking on.
    void beat(const QString &reading);
    // The end of a text: the flag cleared and the owner's timer started again unless aborted.
    void finish(bool restartOwner);
    void runThen();

    SpeechContext &m_context;
    const PinyinTable &m_table;
    const PolyphonicWords &m_words;
    SoundStore &m_store;
    OwnerTimers *m_timers = nullptr;

    // The walk under way.
    bool m_active = false;
    bool m_wholeText = false; // SpeakText (stops on the flags) or SpeakCharacters (does not)
    QString m_text;
    QList<QStringView> m_chars;
    QStringList m_readings;
    int m_p = 1; // the next position, 1-based
    bool m_afterNumber = false; // the character after a number is read in the number's step
    QStringList m_numberWords; // number syllables still to come
    QPointer<const QObject> m_thenContext;
    bool m_hasContext = false;
    Then m_then;
    QTimer m_gap;
};
