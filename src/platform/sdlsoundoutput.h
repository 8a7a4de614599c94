#pragma once

#include "platform/soundoutput.h"

#include <QByteArray>
#include <QTimer>

struct Mix_Chunk;

struct _Mix_Music;

// The sound output on SDL2_mixer: mixer channel 0 carries the syllables, channel 1 the tones, and
// SDL_mixer's music stream is the media slot. MIDI is rendered by FluidSynth with the General
// MIDI soundfont Debian installs. One instance per process (SDL's audio is process-wide); when no
// audio device can be opened every call does nothing.
//
// SDL's audio thread mixes a buffer every 23 ms for as long as the device is open, even paused,
// so the device is closed once nothing has sounded for kIdleCloseMs and opened again (well under
// a millisecond) for the next sound. The idle close needs a running event loop; without one the
// device simply stays open.
class SdlSoundOutput : public SoundOutput
{
public:
    // Now: the audio library and the device are started by the constructor. Later: by start(),
    // which the program runs once its first window is on the screen, or by the first sound.
    enum class Start { Now, Later };
    static constexpr int kIdleCloseMs = 3000;

    explicit SdlSoundOutput(Start when = Start::Now);
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput &) = delete;
    SdlSoundOutput &operator=(const SdlSoundOutput &) = delete;

    // Starts the audio library and tries the device once; later calls do nothing.
    void start();
    // Whether a device could be opened (after start()).
    bool isOpen() const { return m_open; }
    // Whether the device is open right now, its thread mixing.
    bool deviceRunning() const { return m_deviceOpen; }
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
    bool openDevice();
    void closeDevice();
    void soundStarted();
    void idleElapsed();
    bool tonePlaying() const;

    bool m_started = false;
    bool m_open = false;
    bool m_deviceOpen = false;
    int m_left = 65535; // the volume, set again on every opening of the device
    int m_right = 65535;
    QTimer m_idle;
    QString m_openError;
    int m_frequency = 44100;
    int m_channels = 2;
    int m_bufferMs = 0;
    Mix_Chunk *m_syllable = nullptr;
    Mix_Chunk *m_tone = nullptr;
    QByteArray m_toneSamples; // the tone chunk plays from this buffer
    _Mix_Music *m_media = nullptr;
};
