#include "platform/sdlsoundoutput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSyllableChannel = 0;
constexpr int kToneChannel = 1;
// 1024 frames at 44.1 kHz are 23 ms: short enough that a click is heard at once.
constexpr int kBufferFrames = 1024;

} // namespace

QString SdlSoundOutput::soundFontPath()
{
    // TimGM6mb is the small soundfont the project installs; default-GM is whichever General MIDI
    // soundfont Debian's alternatives chose, should the first be absent.
    for (const char *candidate :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

SdlSoundOutput::SdlSoundOutput(Start when)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleCloseMs);
    m_idle.callOnTimeout([this] { idleElapsed(); });
    if (when == Start::Now)
        start();
}

SdlSoundOutput::~SdlSoundOutput()
{
    if (!m_started)
        return;
    closeDevice();
    if (m_open)
        Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::start()
{
    if (m_started)
        return;
    m_started = true;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Miroka");
    // SDL would otherwise catch SIGTERM and SIGINT to queue a quit event no one reads, and the
    // program would outlive a logout or a plain kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_openError = QString::fromUtf8(SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    const QString soundFont = soundFontPath();
    if (!soundFont.isEmpty())
        Mix_SetSoundFonts(QFile::encodeName(soundFont).constData());
    // One try tells whether there is a device at all: without one every later call stays silent
    // instead of asking the sound system again for each syllable.
    m_open = true;
    if (!openDevice()) {
        m_open = false;
        Mix_Quit();
        return;
    }
    m_idle.start();
}

bool SdlSoundOutput::openDevice()
{
    if (m_deviceOpen)
        return true;
    if (!m_open)
        return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        m_openError = QString::fromUtf8(Mix_GetError());
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&m_frequency, &format, &m_channels);
    m_bufferMs = kBufferFrames * 1000 / qMax(1, m_frequency);
    Mix_AllocateChannels(2);
    m_deviceOpen = true;
    // Closing the device dropped the post-mix stage that carries the volume.
    if (m_left != 65535 || m_right != 65535)
        setVolume(m_left, m_right);
    return true;
}

void SdlSoundOutput::closeDevice()
{
    m_idle.stop();
    if (!m_deviceOpen)
        return;
    Mix_HaltChannel(-1);
    stopMedia();
    if (m_syllable)
        Mix_FreeChunk(m_syllable);
    m_syllable = nullptr;
    if (m_tone)
        Mix_FreeChunk(m_tone);
    m_tone = nullptr;
    Mix_CloseAudio();
    m_deviceOpen = false;
}

// Every sound (re)starts the wait after which a silent device is closed.
void SdlSoundOutput::soundStarted()
{
    m_idle.start();
}

void SdlSoundOutput::idleElapsed()
{
    if (syllablePlaying() || mediaPlaying() || tonePlaying()) {
        m_idle.start();
        return;
    }
    closeDevice();
}

bool SdlSoundOutput::tonePlaying() const
{
    return m_deviceOpen && Mix_Playing(kToneChannel) != 0;
}

void SdlSoundOutput::playSyllable(const QString &path)
{
    if (!m_deviceOpen) {
        // Cutting off the syllable of a closed device is already done.
        if (path.isEmpty())
            return;
        start();
        if (!openDevice())
            return;
    }
    Mix_HaltChannel(kSyllableChannel);
    if (m_syllable) {
        Mix_FreeChunk(m_syllable);
        m_syllable = nullptr;
    }
    if (path.isEmpty())
        return;
    m_syllable = Mix_LoadWAV(QFile::encodeName(path).constData());
    if (m_syllable)
        Mix_PlayChannel(kSyllableChannel, m_syllable, 0);
    soundStarted();
}

bool SdlSoundOutput::syllablePlaying() const
{
    return m_deviceOpen && Mix_Playing(kSyllableChannel) != 0;
}

void SdlSoundOutput::playMedia(const QString &path)
{
    stopMedia();
    // A missing file leaves a closed device closed.
    if (!QFileInfo(path).isFile())
        return;
    start();
    if (!openDevice())
        return;
    m_media = Mix_LoadMUS(QFile::encodeName(path).constData());
    if (m_media)
        Mix_PlayMusic(m_media, 1);
    soundStarted();
}

void SdlSoundOutput::stopMedia()
{
    if (!m_deviceOpen || !m_media)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(m_media);
    m_media = nullptr;
}

bool SdlSoundOutput::mediaPlaying() const
{
    return m_deviceOpen && m_media && Mix_PlayingMusic() != 0;
}

void SdlSoundOutput::playTone(int frequencyHz, int durationMs)
{
    if (frequencyHz <= 0 || durationMs <= 0)
        return;
    start();
    if (!openDevice())
        return;
    soundStarted();
    Mix_HaltChannel(kToneChannel);
    if (m_tone) {
        Mix_FreeChunk(m_tone);
        m_tone = nullptr;
    }
    const qsizetype frames = qsizetype(m_frequency) * durationMs / 1000;
    // 5 ms ramps at both ends, so the tone starts and stops without a click.
    const double ramp = qMax(1.0, m_frequency * 0.005);
    m_toneSamples.resize(frames * m_channels * qsizetype(sizeof(qint16)));
    auto *samples = reinterpret_cast<qint16 *>(m_toneSamples.data());
    for (qsizetype i = 0; i < frames; ++i) {
        const double envelope = qMin(1.0, qMin(i / ramp, (frames - 1 - i) / ramp));
        const double value = std::sin(2 * std::numbers::pi * frequencyHz * double(i) / m_frequency);
        const auto sample = qint16(std::lround(value * envelope * 0.5 * 32767));
        for (int c = 0; c < m_channels; ++c)
            samples[i * m_channels + c] = sample;
    }
    m_tone = Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(m_toneSamples.data()),
                               Uint32(m_toneSamples.size()));
    if (!m_tone || Mix_PlayChannel(kToneChannel, m_tone, 0) < 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (Mix_Playing(kToneChannel) && waited.elapsed() < durationMs + 1000)
        SDL_Delay(2);
    // The last mixed buffer is still on its way to the speaker.
    SDL_Delay(Uint32(m_bufferMs));
}

void SdlSoundOutput::setVolume(int left, int right)
{
    m_left = qBound(0, left, 65535);
    m_right = qBound(0, right, 65535);
    if (!m_deviceOpen)
        return;
    const auto level = [](int v) { return Uint8(qBound(0, v, 65535) * 255 / 65535); };
    // The post-mix stage scales everything that is heard: syllables, tones and the media slot.
    Mix_SetPanning(MIX_CHANNEL_POST, level(left), level(right));
}

void SdlSoundOutput::waitUntilSilent(int timeoutMs)
{
    if (!m_deviceOpen)
        return;
    QElapsedTimer waited;
    waited.start();
    while ((syllablePlaying() || mediaPlaying()) && waited.elapsed() < timeoutMs)
        SDL_Delay(5);
    SDL_Delay(Uint32(2 * m_bufferMs));
}
