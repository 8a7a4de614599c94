#pragma once

#include "platform/soundoutput.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

// A sound output that records what it was asked to play, with the time of each call since the
// double was made, for tests of the logic and the windows.
class FakeSoundOutput : public SoundOutput
{
public:
    struct Call
    {
        QString what; // "syllable", "media", "stopMedia", "tone", "volume"
        QString path;
        int a = 0; // tone: frequency, volume: left
        int b = 0; // tone: duration, volume: right
        qint64 atMs = 0;
    };

    FakeSoundOutput() { m_clock.start(); }

    void playSyllable(const QString &path) override { record({u"syllable"_s, path}); }
    bool syllablePlaying() const override { return syllableBusy; }
    void playMedia(const QString &path) override
    {
        record({u"media"_s, path});
        media = path;
    }
    void stopMedia() override
    {
        record({u"stopMedia"_s, {}});
        media.clear();
    }
    bool mediaPlaying() const override { return !media.isEmpty(); }
    void playTone(int frequencyHz, int durationMs) override
    {
        record({u"tone"_s, {}, frequencyHz, durationMs});
    }
    void setVolume(int left, int right) override { record({u"volume"_s, {}, left, right}); }

    // The calls of one kind, in order.
    QList<Call> callsOf(const QString &what) const
    {
        QList<Call> found;
        for (const Call &c : calls)
            if (c.what == what)
                found.append(c);
        return found;
    }

    QList<Call> calls;
    QString media; // what the media slot holds
    bool syllableBusy = false; // what syllablePlaying() answers

private:
    void record(Call call)
    {
        call.atMs = m_clock.elapsed();
        calls.append(std::move(call));
    }
    QElapsedTimer m_clock;
};
