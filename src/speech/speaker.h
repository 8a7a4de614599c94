#pragma once

#include "core/runstate.h"
#include "language/numberwords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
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
// default reading; two- and three-digit numbers as numbers. Pending events run between
// syllables, so a click can stop a text by clearing the speech-busy flag.
class Speaker
{
public:
    Speaker(SpeechContext &context, const PinyinTable &table, const PolyphonicWords &words,
            SoundStore &store);

    void setOwnerTimers(OwnerTimers *timers) { m_timers = timers; }
    OwnerTimers *ownerTimers() const { return m_timers; }

    // Speaks the text and returns when it is done or stopped. A text asked for while another
    // is spoken is dropped; the owner's timer is paused for the time of the text.
    void SpeakText(QStringView text);
    // Speaks the default reading of every character, one syllable gap each, even when a
    // character has no reading. Used for number words.
    void SpeakCharacters(QStringView text);

    // The reading SpeakText gives the character at the 1-based position: context first, then
    // the default reading. Empty when it has none or the position is outside the text.
    QString ReadingAt(QStringView text, int position) const;
    // ReadingAt for every position of the text, the text read once: one entry per character.
    QStringList Readings(QStringView text) const;
    // The readings SpeakText would speak, in order, without speaking them.
    QStringList SpeechPlan(QStringView text) const;

private:
    // The number words at position p (1-based) of the characters, when a number starts there.
    static std::optional<NumberReading> numberAt(QStringView text, const QList<QStringView> &chars,
                                                 int p);

    SpeechContext &m_context;
    const PinyinTable &m_table;
    const PolyphonicWords &m_words;
    SoundStore &m_store;
    OwnerTimers *m_timers = nullptr;
};
