/*
 * Turns a tone-marked reading into the path of its recording and plays it. SoundKey rewrites the
 * reading into a key, SoundLibrary builds the path from the program folder, the voice folder, the
 * text digest of the key and the suffix, and SoundStore checks that this file exists before
 * handing it to the sound output. Syllables, media and warning tones all go through the one
 * SoundOutput the store holds by reference, so it must outlive the store.
 */
#include "speech/soundstore.h"

#include "platform/soundoutput.h"
#include "speech/textdigest.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

struct MarkedVowel
{
    char16_t marked;
    char16_t plain;
    char16_t tone;
};

// Each marked vowel with its plain vowel and its tone digit as a character, ready to append to a
// key.
constexpr MarkedVowel kMarkedVowels[] = {
    {u'ā', u'a', u'1'}, {u'á', u'a', u'2'}, {u'ǎ', u'a', u'3'}, {u'à', u'a', u'4'},
    {u'ē', u'e', u'1'}, {u'é', u'e', u'2'}, {u'ě', u'e', u'3'}, {u'è', u'e', u'4'},
    {u'ī', u'i', u'1'}, {u'í', u'i', u'2'}, {u'ǐ', u'i', u'3'}, {u'ì', u'i', u'4'},
    {u'ō', u'o', u'1'}, {u'ó', u'o', u'2'}, {u'ǒ', u'o', u'3'}, {u'ò', u'o', u'4'},
    {u'ū', u'u', u'1'}, {u'ú', u'u', u'2'}, {u'ǔ', u'u', u'3'}, {u'ù', u'u', u'4'},
    {u'ǖ', u'ü', u'1'}, {u'ǘ', u'ü', u'2'}, {u'ǚ', u'ü', u'3'}, {u'ǜ', u'ü', u'4'},
};

// Linear search over the 24 entries; null for every other character, plain vowels included.
const MarkedVowel *markedVowel(QChar c)
{
    for (const MarkedVowel &v : kMarkedVowels)
        if (v.marked == c.unicode())
            return &v;
    return nullptr;
}

} // namespace

namespace SoundLibrary {

QString voiceFolder(const QString &programDir, bool female)
{
    return QDir(QDir(programDir).filePath(kFolder.toString()))
        .filePath((female ? kFemaleFolder : kMaleFolder).toString());
}

QString filePath(const QString &programDir, QStringView key, bool female)
{
    return QDir(voiceFolder(programDir, female)).filePath(TextDigest(key) + kFileSuffix.toString());
}

} // namespace SoundLibrary

QString SoundKey(QStringView reading)
{
    // Only the first marked vowel in reading order is used; replace() changes every occurrence of
    // that same character, while other marked vowels stay as they are.
    for (QChar c : reading) {
        if (const MarkedVowel *v = markedVowel(c)) {
            // For example "hǎo": c is 'ǎ', so the key becomes "hao" and then "hao3".
            QString key = reading.toString();
            key.replace(c, QChar(v->plain));
            key.append(QChar(v->tone));
            // The digest lets the two bytes of "ü" swallow the two characters after it, so lüè
            // and lüě (lüe4, lüe3) would share one file: those keys spell ü as "v" instead.
            if (key.contains(u"üe"))
                key.replace(u'ü', u'v');
            return key;
        }
    }
    return reading.toString();
}

SoundStore::SoundStore(QString programDir, SoundOutput &output)
    : m_programDir(std::move(programDir)), m_output(output)
{
}

QString SoundStore::SoundFileOf(QStringView reading, bool female) const
{
    // The length test comes first, so an overlong reading never reaches the beep; an empty reading
    // gives an empty key and returns without one as well.
    if (reading.size() >= kTooLongReading)
        return {};
    const QString key = SoundKey(reading);
    if (key.isEmpty())
        return {};
    const QString path = SoundLibrary::filePath(m_programDir, key, female);
    if (QFileInfo(path).isFile())
        return path;
    m_output.playTone(kMissingToneHz, kMissingToneMs);
    return {};
}

void SoundStore::PlaySoundFile(const QString &path)
{
    if (path.isEmpty())
        return;
    m_output.playSyllable(path);
}

void SoundStore::PlayReading(QStringView reading, bool female)
{
    PlaySoundFile(SoundFileOf(reading, female));
}

void SoundStore::SpeakSyllable(QStringView reading, bool female, double syllableGap,
                               const QObject *context, std::function<void()> then)
{
    PlayReading(reading, female);
    if (!then)
        return;
    // The timer is started whether or not a file was found, because PlayReading does nothing for
    // an empty path.
    const int gap = gapMilliseconds(syllableGap);
    if (context)
        QTimer::singleShot(gap, Qt::PreciseTimer, context, std::move(then));
    else
        QTimer::singleShot(gap, Qt::PreciseTimer, std::move(then));
}

void SoundStore::PlayMediaFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_output.playMedia(path);
}

void SoundStore::StopMediaFile()
{
    m_output.stopMedia();
}

int SoundStore::gapMilliseconds(double syllableGap)
{
    // A negative gap from a damaged settings file would otherwise become an endless sleep.
    if (!std::isfinite(syllableGap) || syllableGap <= 0)
        return 0;
    // For example, a setting of 2.5 gives 250 ms; the qMin clamp keeps a huge setting from
    // overflowing the conversion to int.
    return int(std::lround(qMin(syllableGap * 100, double(std::numeric_limits<int>::max()))));
}
