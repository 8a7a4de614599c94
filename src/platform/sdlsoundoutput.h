#pragma once

#include "platform/soundoutput.h"

#include <QByteArray>

struct Mix_Chunk;
struct _Mix_Music;

// The sound output on SDL2_mixer: mixer channel 0 carries the syllables, channel 1 the tones, and
// SDL_mixer's music stream is the media slot. MIDI is rendered by FluidSynth with the General
// MIDI soundfont Debian installs. One instance per process (SDL's audio is process-wide); when no
// audio device can be opened every call does nothing.
class SdlSoundOutput : public SoundOutput
{
public:
    SdlSoundOutput();
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput &) = delete;
    SdlSoundOutput &operator=(const SdlSoundOutput &) = delete;

    bool isOpen() const { return m_open; }
    // Why the device could not be opened, for the companion tool to tell.
    QString openError() const { return m_openError; }

    void playSyllable(const QString &path) override;
    bool syllablePlaying() const override;
    void playMedia(const QString &path) override;
    void stopMedia() override;
    bool mediaPlaying() const override;
    void playTone(int frequencyHz, int durationMs) override;
    void setVolume(int left, int right) override;

    // Blocks until the syllable channel and the media slot are silent and the device has played
    // out what was mixed, or until timeoutMs has passed.
    void waitUntilSilent(int timeoutMs);

    // The General MIDI soundfont used for MIDI files, or an empty text when none is installed.
    static QString soundFontPath();

private:
    bool m_open = false;
    QString m_openError;
    int m_frequency = 44100;
    int m_channels = 2;
    int m_bufferMs = 0;
    Mix_Chunk *m_syllable = nullptr;
    Mix_Chunk *m_tone = nullptr;
    QByteArray m_toneSamples; // the tone chunk plays from this buffer
    _Mix_Music *m_media = nullptr;
};
