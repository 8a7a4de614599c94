#pragma once

#include <QString>

// The sound output the program speaks through: one syllable channel (a new syllable cuts off the
// one playing), one media slot for longer WAV, MP3 and MIDI files, a beep of given pitch and
// length, and the output volume. Errors of the output are never reported; a call that cannot
// play does nothing.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // Starts a wave file on the syllable channel and returns at once, replacing what plays there.
    virtual void playSyllable(const QString &path) = 0;
    // Whether the syllable channel is still sounding.
    virtual bool syllablePlaying() const = 0;

    // Closes what the media slot holds, opens the file there and plays it once; returns at once.
    virtual void playMedia(const QString &path) = 0;
    // Closes what the media slot holds.
    virtual void stopMedia() = 0;
    virtual bool mediaPlaying() const = 0;

    // A sine tone; returns when it has sounded, as the PC speaker did.
    virtual void playTone(int frequencyHz, int durationMs) = 0;

    // Output level of the left and right channel, each 0 (silent) to 65535 (full).
    virtual void setVolume(int left, int right) = 0;
};
