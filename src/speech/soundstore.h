#pragma once

#include <QString>
#include <QStringView>
#include <functional>

class QObject;

class SoundOutput;

// Where the recorded syllables live: <program folder>/61524903/<voice folder>/<digest>qubet,
// one wave file per sound key and voice.
namespace SoundLibrary {

inline constexpr QStringView kFolder = u"61524903";
inline constexpr QStringView kFemaleFolder = u"b41e92c07d5af3e816c2d9a04b7e3f15";
inline constexpr QStringView kMaleFolder = u"e07c3a9b52d1f84e6a0c9b3d7f25e148";
inline constexpr QStringView kFileSuffix = u"qubet";

QString voiceFolder(const QString &programDir, bool female);
// The file of a sound key in a voice, whether or not it exists.
QString filePath(const QString &programDir, QStringView key, bool female);

} // namespace SoundLibrary

// The key a reading's recording is stored under: the first tone-marked vowel of the reading is
// replaced, wherever it occurs, by its plain vowel, and its tone digit 1 to 4 is appended
// ("hǎo" → "hao3"). A reading without a marked vowel ("de", "mɑ", "A", "=") is its own key.
QString SoundKey(QStringView reading);

// The recorded syllables and the media slot, played through the sound output. The voice and the
// syllable gap are the caller's (run state and settings), passed in with every call.
class SoundStore
{
public:
    // A reading this long (in characters) is never looked up: no syllable is that long.
    static constexpr int kTooLongReading = 8;
    static constexpr int kMissingToneHz = 500;
    static constexpr int kMissingToneMs = 200;

    SoundStore(QString programDir, SoundOutput &output);

    // The recording of the reading in the voice (female when true), or an empty text. A missing
    // recording beeps (500 Hz, 200 ms) before answering empty; an empty or overlong reading
    // answers empty without a beep.
    QString SoundFileOf(QStringView reading, bool female) const;

    // Starts the file, cutting off the syllable playing, and returns at once. Empty: nothing.
    void PlaySoundFile(const QString &path);
    void PlayReading(QStringView reading, bool female);
    // Plays the reading and runs then once the syllable gap (the setting × 100 ms) has passed;
    // events run meanwhile. The gap counts from the start of the sound, so a long syllable is
    // cut off by the next one; it is kept even when there is no recording, so speech keeps its
    // beat. then is dropped when context is destroyed first.
    void SpeakSyllable(QStringView reading, bool female, double syllableGap,
                       const QObject *context = nullptr, std::function<void()> then = {});

    // Replaces what the media slot plays by the file; a path that is not a file changes nothing.
    void PlayMediaFile(const QString &path);
    void StopMediaFile();

    static int gapMilliseconds(double syllableGap);

private:
    QString m_programDir;
    SoundOutput &m_output;
};
