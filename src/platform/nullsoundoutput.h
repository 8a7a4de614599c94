#pragma once

#include "platform/soundoutput.h"

// Stands in where there is no sound output (a machine without a sound device, the companion's
// dry runs, some tests): every call is silent and nothing is ever playing.
class NullSoundOutput : public SoundOutput
{
public:
    void playSyllable(const QString &) override { }
    bool syllablePlaying() const override { return false; }
    void playMedia(const QString &) override { }
    void stopMedia() override { }
    bool mediaPlaying() const override { return false; }
    void playTone(int, int) override { }
    void setVolume(int, int) override { }
};
