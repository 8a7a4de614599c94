// miroka-gen sounds PROGRAM_FOLDER: the sound library, one wave file per sound key and voice.
// miroka-gen soundcheck PROGRAM_FOLDER: measures the pitch contour of a sample of the library and
// tells how many recordings follow their tone.
//
// Human recordings come first: the cnchar-data package ships one speaker's syllables as
// voice/<syllable><tone>.mp3. Their median pitch tells which of our two voices that speaker is;
// everything else (the other voice, syllables the speaker lacks, the letters) is synthesised with
// espeak-ng's pinyin voice. Every file ends up the same: 22,050 Hz mono 16-bit WAV, hum and
// silence trimmed at both ends, at most 330 ms long so that the next syllable of a spoken text
// does not cut it off (longer ones are compressed in time at their own pitch), one loudness.

#include "../common/commandregistry.h"
#include "../common/npmcache.h"
#include "language/pinyintable.h"
#include "speech/soundstore.h"
#include "timestretch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <mpg123.h>
#include <numbers>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRate = 22050;
using Samples = std::vector<float>;

// ---- Wave data ----------------------------------------------------------------------------

Samples fromS16(QByteArrayView bytes)
{
    Samples out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(bytes.data() + 2 * i) / 32768.0f;
    return out;
}

// A 16-bit PCM WAV as espeak-ng writes it to a pipe (its size fields are placeholders, so the
// data runs to the end). Stereo is mixed down.
std::optional<Samples> fromWav(QByteArrayView bytes, int *rate)
{
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    int channels = 1;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArrayView id = bytes.sliced(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.data() + pos + 4);
        if (id == "fmt " && pos + 24 <= bytes.size()) {
            const auto format = qFromLittleEndian<quint16>(bytes.data() + pos + 8);
            channels = qFromLittleEndian<quint16>(bytes.data() + pos + 10);
            *rate = int(qFromLittleEndian<quint32>(bytes.data() + pos + 12));
            const auto bits = qFromLittleEndian<quint16>(bytes.data() + pos + 22);
            if (format != 1 || bits != 16 || channels < 1)
                return std::nullopt;
        } else if (id == "data") {
            const qsizetype available = bytes.size() - pos - 8;
            const qsizetype length = qMin<qsizetype>(available, size);
            const Samples all = fromS16(bytes.sliced(pos + 8, length & ~qsizetype(1)));
            if (channels == 1)
                return all;
            Samples mono(all.size() / channels);
            for (size_t i = 0; i < mono.size(); ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += all[i * channels + c];
                mono[i] = sum / channels;
            }
            return mono;
        }
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

QByteArray toWav(const Samples &samples)
{
    QByteArray out(44 + qsizetype(samples.size()) * 2, '\0');
    char *p = out.data();
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, p + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, p + at); };
    memcpy(p, "RIFF", 4);
    put32(4, quint32(out.size() - 8));
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, kRate);
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(p + 36, "data", 4);
    put32(40, quint32(samples.size() * 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        qToLittleEndian(v, p + 44 + 2 * i);
    }
    return out;
}

std::optional<Samples> readWavFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    int rate = 0;
    auto samples = fromWav(file.readAll(), &rate);
    if (samples && rate != kRate)
        return std::nullopt;
    return samples;
}

// Band-limited resampling (windowed sinc, 32 taps, Blackman window), exact for rational ratios:
// the recordings come at 32 kHz, the library is 22,050 Hz.
Samples resample(const Samples &in, int from)
{
    if (from == kRate || in.empty() || from <= 0)
        return in;
    const int g = std::gcd(from, kRate);
    const qint64 up = kRate / g, down = from / g; // output step = down / up input samples
    constexpr int kHalf = 16;
    const double cutoff = 0.92 * qMin(1.0, double(kRate) / from);
    auto tap = [&](double t) {
        if (std::abs(t) >= kHalf)
            return 0.0;
        const double x = std::numbers::pi * cutoff * t;
        const double sinc = t == 0 ? 1.0 : std::sin(x) / x;
        const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * t / kHalf)
            + 0.08 * std::cos(2 * std::numbers::pi * t / kHalf);
        return cutoff * sinc * w;
    };
    // One row of taps per output phase (up phases), so no sine is computed per sample.
    std::vector<float> table(size_t(up) * 2 * kHalf);
    for (qint64 phase = 0; phase < up; ++phase)
        for (int k = 0; k < 2 * kHalf; ++k)
            table[size_t(phase) * 2 * kHalf + k] = float(tap(double(phase) / up - (k - kHalf + 1)));
    const qint64 outCount = qint64(in.size()) * up / down;
    Samples out(static_cast<size_t>(outCount));
    for (qint64 i = 0; i < outCount; ++i) {
        const qint64 pos = i * down;
        const qint64 base = pos / up;
        const float *row = table.data() + size_t(pos % up) * 2 * kHalf;
        double sum = 0;
        for (int k = 0; k < 2 * kHalf; ++k) {
            const qint64 j = base + k - kHalf + 1;
            if (j >= 0 && j < qint64(in.size()))
                sum += row[k] * in[size_t(j)];
        }
        out[size_t(i)] = float(sum);
    }
    return out;
}

// ---- Level: trimming and loudness ---------------------------------------------------------

// Second-order Butterworth high-pass (bilinear transform), in place.
void highPass(Samples &s, double hz)
{
    const double w = std::tan(std::numbers::pi * hz / kRate);
    const double q = std::numbers::sqrt2 / 2;
    const double norm = 1 / (1 + w / q + w * w);
    const double b0 = norm, b1 = -2 * norm, b2 = norm;
    const double a1 = 2 * (w * w - 1) * norm, a2 = (1 - w / q + w * w) * norm;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float &v : s) {
        const double x0 = v;
        const double y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        v = float(y0);
    }
}

// The recordings carry a DC offset, 50 Hz mains hum and low rumble, 10 to 25 dB under the
// voice: to the level meter that was sound, and the 0.3 s of "silence" before and after each
// syllable stayed in. A fourth-order high-pass at 80 Hz, below any speaking voice, removes it.
void removeRumble(Samples &s)
{
    highPass(s, 80);
    highPass(s, 80);
}

constexpr int kFrame = kRate / 100; // 10 ms

std::vector<double> frameLevels(const Samples &s)
{
    std::vector<double> levels;
    for (size_t start = 0; start + kFrame <= s.size(); start += kFrame) {
        double sum = 0;
        for (int i = 0; i < kFrame; ++i)
            sum += double(s[start + i]) * s[start + i];
        levels.push_back(std::sqrt(sum / kFrame));
    }
    return levels;
}

// Frame levels of the voice band only: hum and rumble that the high-pass left, and the
// espeak voices' low fundamental, do not count as sound when looking for the syllable's ends.
std::vector<double> voiceBandLevels(const Samples &s)
{
    Samples band = s;
    highPass(band, 150);
    highPass(band, 150);
    return frameLevels(band);
}

// Cuts what is not the syllable from both ends. The recordings' noise floor lies only 30 to
// 40 dB under the vowel, so the thresholds follow the file: the onset is where the level last
// rises out of the floor (6 dB above the quietest tenth of the frames, 24 to 40 dB under the
// loudest) before the loudest frame, so a faint consonant stays; the end is where it falls 24 dB
// under the loudest, since a vowel dying away into breath only lengthens the syllable. A gap
// of 30 ms ends the search, so a lip smack before the syllable is not taken for its onset.
// 10 ms are kept before the onset, with a 5 ms fade-in, and the last 10 ms fade out.
// Whether the 20 ms from `start` repeat themselves at some period of a speaking voice
// (55 to 500 Hz): the normalised autocorrelation has a peak of 0.6 or more.
bool isVoiced(const Samples &s, size_t start)
{
    const size_t window = 2 * kFrame;
    const size_t minLag = kRate / 500, maxLag = kRate / 55;
    if (start + window + maxLag > s.size())
        start = s.size() > window + maxLag ? s.size() - window - maxLag : 0;
    if (start + window + maxLag > s.size())
        return true;
    double xx = 0;
    for (size_t i = 0; i < window; ++i)
        xx += double(s[start + i]) * s[start + i];
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double xy = 0, yy = 0;
        for (size_t i = 0; i < window; ++i) {
            const double y = s[start + lag + i];
            xy += s[start + i] * y;
            yy += y * y;
        }
        if (xx > 0 && yy > 0 && xy >= 0.6 * std::sqrt(xx * yy))
            return true;
    }
    return false;
}

Samples trimSilence(const Samples &s)
{
    const std::vector<double> levels = voiceBandLevels(s);
    if (levels.empty())
        return s;
    const size_t peakAt = size_t(std::max_element(levels.begin(), levels.end()) - levels.begin());
    const double peak = levels[peakAt];
    if (peak < 1e-5)
        return {};
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 10, sorted.end());
    const double floor = sorted[sorted.size() / 10];
    const double onsetThreshold = std::clamp(floor * 2, peak * 0.01, peak * 0.063);
    const double endThreshold = std::clamp(floor * 4, peak * 0.01, peak * 0.063);
    constexpr size_t kGap = 3;
    size_t first = peakAt;
    for (size_t quiet = 0; first > 0 && quiet < kGap; --first)
        quiet = levels[first - 1] < onsetThreshold ? quiet + 1 : 0;
    while (levels[first] < onsetThreshold)
        ++first;
    size_t last = peakAt;
    for (size_t quiet = 0; last + 1 < levels.size() && quiet < kGap; ++last)
        quiet = levels[last + 1] < endThreshold ? quiet + 1 : 0;
    while (levels[last] < endThreshold)
        --last;
    // Every syllable ends in a vowel or a nasal, so what follows the last voiced frame is breath.
    while (last > peakAt && !isVoiced(s, last * kFrame))
        --last;
    const size_t from = first >= 1 ? (first - 1) * kFrame : 0;
    const size_t to = qMin(s.size(), (last + 1) * size_t(kFrame));
    Samples out(s.begin() + from, s.begin() + to);
    const size_t fadeIn = qMin(out.size() / 2, size_t(kRate / 200));
    const size_t fadeOut = qMin(out.size() / 2, size_t(kRate / 100));
    for (size_t i = 0; i < fadeIn; ++i)
        out[i] *= float(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i)
        out[out.size() - 1 - i] *= float(i) / fadeOut;
    return out;
}

// One loudness for every file: the RMS of the voiced frames (within 30 dB of the loudest) is set
// to -20 dBFS, unless that would push a peak above -1 dBFS.
void normaliseLoudness(Samples &s)
{
    const std::vector<double> levels = frameLevels(s);
    if (levels.empty())
        return;
    const double peakFrame = *std::max_element(levels.begin(), levels.end());
    double power = 0;
    int voiced = 0;
    for (double l : levels) {
        if (l >= peakFrame * 0.0316) {
            power += l * l;
            ++voiced;
        }
    }
    if (voiced == 0 || power <= 0)
        return;
    const double rms = std::sqrt(power / voiced);
    float peak = 0;
    for (float v : s)
        peak = qMax(peak, std::abs(v));
    const double gain = qMin(0.1 / rms, 0.891 / qMax(1e-6f, peak));
    for (float &v : s)
        v = float(v * gain);
}

// ---- Pitch --------------------------------------------------------------------------------

// The cumulative mean normalised difference of YIN (de Cheveigné & Kawahara) for one frame:
// near 0 at lags that are whole periods, near 1 elsewhere.
void yinDifference(const Samples &s, size_t start, int window, int maxLag,
                   std::vector<double> &cmnd)
{
    cmnd.assign(size_t(maxLag) + 2, 1.0);
    double running = 0;
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = double(s[start + j]) - s[start + j + lag];
            sum += diff * diff;
        }
        running += sum;
        cmnd[size_t(lag)] = running > 0 ? sum * lag / running : 1.0;
    }
}

// Fundamental frequency every 10 ms, 0 where the frame is quiet or not periodic. A first pass
// (plain YIN, 60-500 Hz) finds the speaker's median pitch; the second looks for the period only
// within 10 semitones of it, so that the tracker cannot jump an octave, the usual fault of
// pitch trackers on breathy or creaky voice. The window is 512 samples, two periods of the lowest
// voice; a shorter one follows faster pitch movements (a tone in a 330 ms syllable) in higher
// voices.
std::vector<double> pitchTrack(const Samples &s, int window = 512)
{
    constexpr int kLowestHz = 55, kHighestHz = 500;
    constexpr int kMaxLag = kRate / kLowestHz;
    const std::vector<double> levels = frameLevels(s);
    const double peak = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    // Every frame is measured; the analysis of the last 40 ms, whose window and lags would run
    // past the end, is that of the last window that fits, so a syllable's final pitch movement
    // (the rise of tones 2 and 3) still shows in short files.
    const size_t kSpan = size_t(window) + kMaxLag + 2;
    std::vector<size_t> frameIndex, starts; // frames loud enough to be voice
    const size_t frames = s.size() >= kSpan ? levels.size() : 0;
    for (size_t f = 0; f < frames; ++f) {
        if (levels[f] >= peak * 0.1) {
            frameIndex.push_back(f);
            starts.push_back(qMin(f * kFrame, s.size() - kSpan));
        }
    }
    std::vector<double> track(frames, 0.0);
    std::vector<std::vector<double>> cmnds(starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        yinDifference(s, starts[i], window, kMaxLag, cmnds[i]);

    auto refine = [](const std::vector<double> &c, int lag) {
        const double a = c[size_t(lag) - 1], b = c[size_t(lag)], d = c[size_t(lag) + 1];
        const double denom = a - 2 * b + d;
        return lag + (denom > 0 ? 0.5 * (a - d) / denom : 0.0);
    };
    // Pass 1: the first dip under 0.15.
    std::vector<double> rough;
    for (const auto &c : cmnds) {
        for (int lag = kRate / kHighestHz; lag <= kMaxLag; ++lag) {
            if (c[size_t(lag)] < 0.15) {
                while (lag + 1 <= kMaxLag && c[size_t(lag) + 1] < c[size_t(lag)])
                    ++lag;
                rough.push_back(kRate / refine(c, lag));
                break;
            }
        }
    }
    if (rough.empty())
        return track;
    std::nth_element(rough.begin(), rough.begin() + rough.size() / 2, rough.end());
    const double centre = rough[rough.size() / 2];
    // Pass 2: the deepest dip within ±10 semitones of the median.
    const int minLag = qMax(2, int(kRate / (centre * 1.78)));
    const int maxLag = qMin(kMaxLag, int(kRate / (centre / 1.78)) + 1);
    for (size_t i = 0; i < starts.size(); ++i) {
        const auto &c = cmnds[i];
        int best = minLag;
        for (int lag = minLag; lag <= maxLag; ++lag)
            if (c[size_t(lag)] < c[size_t(best)])
                best = lag;
        if (c[size_t(best)] < 0.4 && best > minLag && best < maxLag)
            track[frameIndex[i]] = kRate / refine(c, best);
    }
    return track;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

std::vector<double> voicedPitches(const Samples &s)
{
    std::vector<double> voiced;
    for (double hz : pitchTrack(s))
        if (hz > 0)
            voiced.push_back(hz);
    return voiced;
}

// ---- Readings -----------------------------------------------------------------------------

struct Syllable
{
    QString letters; // toneless, with ü
    int tone = 5; // 1-4, 5 for the neutral tone
};

// A reading split into syllables with their tones: "hǎo" → hao 3, "mɑ" → ma 5, "ń" → n 2.
// Empty for a reading that is not pinyin (the letter keys and "=").
QList<Syllable> syllablesOf(QStringView reading)
{
    QList<Syllable> out;
    const QString decomposed = reading.toString().normalized(QString::NormalizationForm_D);
    for (QStringView part : QStringView(decomposed).split(u' ', Qt::SkipEmptyParts)) {
        Syllable s;
        for (QChar c : part) {
            switch (c.unicode()) {
            case 0x0304:
                s.tone = 1;
                break;
            case 0x0301:
                s.tone = 2;
                break;
            case 0x030C:
                s.tone = 3;
                break;
            case 0x0300:
                s.tone = 4;
                break;
            case 0x0308: // diaeresis: u + ¨ is ü
                if (s.letters.endsWith(u'u'))
                    s.letters.back() = u'ü';
                break;
            case 0x0251:
                s.letters += u'a';
                break;
            default:
                if (c.category() == QChar::Mark_NonSpacing)
                    break; // ê and the like: the plain vowel is all the voices know
                if (!c.isLower())
                    return {};
                s.letters += c == u'v' ? QChar(u'ü') : c;
            }
        }
        if (s.letters.isEmpty())
            return {};
        out.append(s);
    }
    return out;
}

QString espeakText(const QList<Syllable> &syllables)
{
    QStringList words;
    for (const Syllable &s : syllables)
        words.append(s.letters + QString::number(s.tone));
    return words.join(u' ');
}

// One sound to make: a key and the syllables it says (or, for a letter, the letter's name).
struct Item
{
    QString key;
    QList<Syllable> syllables; // empty for a letter
    QString letter;
};

QList<Item> itemsToMake(const PinyinTable &table, int *skipped)
{
    QStringList readings;
    for (const PinyinEntry &e : table.entries())
        readings.append(e.reading);
    // The reading table gives rare characters readings the pinyin table lacks; they are spoken
    // too, so any character with a reading has a sound.
    const QStringView whole = table.wholeReadingTable();
    const QList<QStringView> tokens = whole.split(u',');
    for (qsizetype i = 1; i < tokens.size(); i += 2)
        readings.append(tokens[i].toString());

    QList<Item> items;
    QSet<QString> keys;
    for (const QString &reading : std::as_const(readings)) {
        if (reading.isEmpty() || reading.size() >= SoundStore::kTooLongReading)
            continue;
        const QString key = SoundKey(reading);
        if (keys.contains(key))
            continue;
        const QList<Syllable> syllables = syllablesOf(reading);
        if (syllables.isEmpty()) {
            ++*skipped;
            continue;
        }
        keys.insert(key);
        items.append({key, syllables, {}});
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const QString key(QChar {c});
        if (!keys.contains(key)) {
            keys.insert(key);
            items.append({key, {}, key});
        }
    }
    // "=" says 等于.
    items.append({u"="_s, {{u"deng"_s, 3}, {u"yu"_s, 2}}, {}});
    return items;
}

// ---- Sources ------------------------------------------------------------------------------

QString recordingsFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    const QDir npm(npmCacheFolder());
    const QStringList found = npm.entryList({u"cnchar-data-*"_s}, QDir::Dirs, QDir::Name);
    return found.isEmpty() ? QString() : npm.filePath(found.last() + u"/voice"_s);
}

QString recordingOf(const QString &folder, const Syllable &s)
{
    if (folder.isEmpty())
        return {};
    const QString tone = QString::number(s.tone) + u".mp3"_s;
    for (const QString &letters : {s.letters, QString(s.letters).replace(u'ü', u'v')}) {
        const QString path = QDir(folder).filePath(letters + tone);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// MP3 recordings decoded in this process by libmpg123 (the decoder SDL_mixer uses too).
class Mp3Decoder
{
public:
    Mp3Decoder()
    {
        m_handle = mpg123_new(nullptr, nullptr);
        if (m_handle)
            mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    }
    ~Mp3Decoder()
    {
        if (m_handle)
            mpg123_delete(m_handle);
    }
    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    std::optional<Samples> decode(const QString &path)
    {
        if (!m_handle)
            return std::nullopt;
        mpg123_format_none(m_handle);
        for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            mpg123_format(m_handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(m_handle, QFile::encodeName(path).constData()) != MPG123_OK)
            return std::nullopt;
        long rate = 0;
        int channels = 0, encoding = 0;
        Samples mono;
        if (mpg123_getformat(m_handle, &rate, &channels, &encoding) == MPG123_OK && channels > 0) {
            std::vector<qint16> buffer(8192);
            for (;;) {
                size_t done = 0;
                const int rc
                    = mpg123_read(m_handle, reinterpret_cast<unsigned char *>(buffer.data()),
                                  buffer.size() * 2, &done);
                const size_t frames = done / 2 / size_t(channels);
                for (size_t i = 0; i < frames; ++i) {
                    float sum = 0;
                    for (int c = 0; c < channels; ++c)
                        sum += buffer[i * channels + c] / 32768.0f;
                    mono.push_back(sum / channels);
                }
                if (rc != MPG123_OK)
                    break;
            }
        }
        mpg123_close(m_handle);
        if (mono.empty())
            return std::nullopt;
        return resample(mono, int(rate));
    }

private:
    mpg123_handle *m_handle = nullptr;
};

// espeak-ng's pinyin voice, run in this process: the library gives the samples of one text per
// call, a few hundred times faster than starting the program for every syllable. No pause is
// added after the text (the -z of the command line).
class Speaker
{
public:
    struct Voice
    {
        QByteArray name;
        int pitch = -1; // espeak's base pitch 0-100, -1 for the voice's own
        int range = -1; // espeak's pitch range 0-100, -1 for the voice's own
    };

    Speaker()
    {
        m_rate
            = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        espeak_SetSynthCallback(&Speaker::collect);
    }
    ~Speaker()
    {
        if (m_rate > 0)
            espeak_Terminate();
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    bool ok() const { return m_rate > 0; }

    std::optional<Samples> say(const Voice &voice, const QString &text)
    {
        if (m_rate <= 0 || espeak_SetVoiceByName(voice.name.constData()) != EE_OK)
            return std::nullopt;
        espeak_SetParameter(espeakPITCH, voice.pitch >= 0 ? voice.pitch : 50, 0);
        espeak_SetParameter(espeakRANGE, voice.range >= 0 ? voice.range : 50, 0);
        const QByteArray utf8 = text.toUtf8();
        s_samples.clear();
        if (espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8, nullptr, nullptr)
            != EE_OK)
            return std::nullopt;
        espeak_Synchronize();
        if (s_samples.empty())
            return std::nullopt;
        return resample(s_samples, m_rate);
    }

private:
    static int collect(short *wav, int count, espeak_EVENT *)
    {
        for (int i = 0; wav && i < count; ++i)
            s_samples.push_back(wav[i] / 32768.0f);
        return 0;
    }
    static inline Samples s_samples;
    int m_rate = 0;
};

// espeak's default male variant hardly moves its pitch on tones 2 to 4 (soundcheck: 1 to 5 of 40
// follow their tone); Henrique, a male variant with a wider pitch range, follows most of them.
// Alicia is the female variant with the widest tones.
const Speaker::Voice kMaleVoice {"cmn-latn-pinyin+Henrique", -1, -1};
const Speaker::Voice kFemaleVoice {"cmn-latn-pinyin+Alicia", -1, -1};

// ---- sounds -------------------------------------------------------------------------------

// A spoken text plays the next syllable 350 ms after this one started (300 to 400 ms in the
// settings), cutting this one off; the recordings last 0.3 to 1 s even when trimmed, so their
// endings, where tones 2 and 3 rise, were never heard. Longer ones are compressed in time to
// 330 ms, ending in a 20 ms fade. The first 70 ms, the consonant and the vowel's onset, are kept
// as spoken: a consonant squeezed sounds wrong sooner than a vowel does.
constexpr size_t kFitLength = kRate * 330 / 1000;
constexpr size_t kKeptOnset = kRate * 70 / 1000;
constexpr size_t kEndFade = kRate / 50;
constexpr size_t kPieceGap = kRate / 25; // between the syllables of one sound

struct VoiceReport
{
    int files = 0;
    int recorded = 0;
    int synthesised = 0;
    int failed = 0;
    qint64 bytes = 0;
    std::vector<double> pitches;
    std::vector<double> lengthsMs;
    int stretched = 0;
    std::vector<double> matches; // of every join the stretch made
    double worstStep = 0; // largest sample step at a join, over the largest step of the input
    std::vector<double> pitchRatios; // median pitch after over before, for a sample
};

// Shortens a trimmed syllable to `length` at its own pitch, with what the report needs to show
// that it still sounds like the recording: how well the joins matched, whether a join made a
// step larger than any in the recording (a click), and the pitch before and after.
Samples fitLength(const Samples &trimmed, size_t length, VoiceReport &report, bool measurePitch)
{
    if (trimmed.size() <= length)
        return trimmed;
    TimeStretch::Options options;
    options.rate = kRate;
    options.keepHead = kKeptOnset;
    std::vector<TimeStretch::Splice> splices;
    Samples out = TimeStretch::toLength(trimmed, length, options, &splices);
    const size_t fade = qMin(out.size() / 2, kEndFade);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= float(i) / fade;

    ++report.stretched;
    float inputStep = 0;
    for (size_t i = 1; i < trimmed.size(); ++i)
        inputStep = qMax(inputStep, std::abs(trimmed[i] - trimmed[i - 1]));
    const size_t half = size_t(std::lround(kRate * options.frameMs / 2000.0)) / 2;
    for (const TimeStretch::Splice &splice : splices) {
        report.matches.push_back(splice.match);
        float step = 0;
        for (size_t i = splice.at > half ? splice.at - half : 1;
             i < qMin(out.size(), splice.at + half); ++i)
            step = qMax(step, std::abs(out[i] - out[i - 1]));
        if (inputStep > 0)
            report.worstStep = qMax(report.worstStep, double(step / inputStep));
    }
    if (measurePitch) {
        const double before = median(voicedPitches(trimmed));
        const double after = median(voicedPitches(out));
        if (before > 0 && after > 0)
            report.pitchRatios.push_back(after / before);
    }
    return out;
}

// Trimmed pieces, each fitted to its share of the syllable gap, joined by 40 ms of silence, at
// one loudness.
Samples joinPieces(const QList<Samples> &pieces, VoiceReport &report, bool measurePitch)
{
    Samples joined;
    const size_t gaps = kPieceGap * size_t(qMax<qsizetype>(0, pieces.size() - 1));
    const size_t share = pieces.isEmpty() || gaps >= kFitLength
        ? kFitLength
        : (kFitLength - gaps) / size_t(pieces.size());
    for (const Samples &piece : pieces) {
        const Samples fitted = fitLength(trimSilence(piece), share, report, measurePitch);
        if (!joined.empty() && !fitted.empty())
            joined.insert(joined.end(), kPieceGap, 0.0f);
        joined.insert(joined.end(), fitted.begin(), fitted.end());
    }
    normaliseLoudness(joined);
    return joined;
}

int makeSounds(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString programDir, recordingsArg;
    Speaker::Voice maleVoice = kMaleVoice;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--recordings" && i + 1 < args.size())
            recordingsArg = args[++i];
        else if (args[i] == u"--male-voice" && i + 1 < args.size())
            maleVoice.name = args[++i].toUtf8();
        else if (args[i] == u"--male-pitch" && i + 1 < args.size())
            maleVoice.pitch = args[++i].toInt();
        else if (args[i] == u"--male-range" && i + 1 < args.size())
            maleVoice.range = args[++i].toInt();
        else if (programDir.isEmpty())
            programDir = args[i];
    }
    if (programDir.isEmpty()) {
        err << "usage: sounds PROGRAM_FOLDER [--recordings DIR] [--male-pitch N] [--male-range "
               "N]\n";
        return 2;
    }
    QElapsedTimer clock;
    clock.start();

    PinyinTable table;
    if (!table.LoadReadingTable(programDir) || !table.LoadPinyinTable(programDir)) {
        err << "the pinyin tables are missing in " << programDir << " (run: tables)\n";
        return 1;
    }
    int skipped = 0;
    const QList<Item> items = itemsToMake(table, &skipped);

    Speaker speaker;
    if (!speaker.ok()) {
        err << "espeak-ng could not start (scripts/debian-packages.txt lists it)\n";
        return 1;
    }
    Mp3Decoder decoder;
    const QString recordings = recordingsFolder(recordingsArg);
    if (recordings.isEmpty() || !QFileInfo(recordings).isDir())
        err << "no recordings found (npm cnchar-data); both voices will be synthesised\n";

    // Which voice is the recorded speaker? The median pitch of a spread of recordings decides:
    // above 165 Hz, between the usual ranges of men and women, is the female voice.
    std::vector<double> recordedPitches;
    for (qsizetype i = 0; i < items.size(); i += qMax<qsizetype>(1, items.size() / 60)) {
        if (items[i].syllables.isEmpty())
            continue;
        const QString path = recordingOf(recordings, items[i].syllables.first());
        if (const auto s = path.isEmpty() ? std::nullopt : decoder.decode(path)) {
            const auto p = voicedPitches(trimSilence(*s));
            recordedPitches.insert(recordedPitches.end(), p.begin(), p.end());
        }
    }
    const double recordedMedian = median(recordedPitches);
    const bool haveRecordings = !recordedPitches.empty();
    const bool recordedFemale = recordedMedian > 165;

    VoiceReport reports[2]; // [0] male, [1] female
    QSet<QString> written[2];
    for (bool female : {false, true}) {
        QDir().mkpath(SoundLibrary::voiceFolder(programDir, female));
        const Speaker::Voice voice = female ? kFemaleVoice : maleVoice;
        const bool useRecordings = haveRecordings && female == recordedFemale;
        VoiceReport &report = reports[female];
        for (qsizetype index = 0; index < items.size(); ++index) {
            const Item &item = items[index];
            QList<Samples> pieces;
            bool recorded = false;
            if (useRecordings && !item.syllables.isEmpty()) {
                for (const Syllable &s : item.syllables) {
                    const QString path = recordingOf(recordings, s);
                    const auto samples = path.isEmpty() ? std::nullopt : decoder.decode(path);
                    if (!samples) {
                        pieces.clear();
                        break;
                    }
                    pieces.append(*samples);
                    removeRumble(pieces.back());
                }
                recorded = !pieces.isEmpty();
            }
            if (pieces.isEmpty()) {
                const QString text
                    = item.letter.isEmpty() ? espeakText(item.syllables) : item.letter;
                if (const auto samples = speaker.say(voice, text))
                    pieces.append(*samples);
            }
            const Samples sound = joinPieces(pieces, report, index % 10 == 0);
            const QString path = SoundLibrary::filePath(programDir, item.key, female);
            const QByteArray wav = toWav(sound);
            // Plain writes: the library is made again as a whole when a run fails, and a sync
            // per file would make the run several times slower.
            QFile file(path);
            if (sound.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(wav) != wav.size()) {
                ++report.failed;
                err << "could not make " << item.key << (female ? " (female)\n" : " (male)\n");
                continue;
            }
            ++report.files;
            ++(recorded ? report.recorded : report.synthesised);
            report.bytes += wav.size();
            written[female].insert(QFileInfo(path).fileName());
            report.lengthsMs.push_back(sound.size() * 1000.0 / kRate);
            if (index % 25 == 0) {
                const auto pitches = voicedPitches(sound);
                report.pitches.insert(report.pitches.end(), pitches.begin(), pitches.end());
            }
        }
    }

    // Files of keys that no longer exist would never be played; a fresh library has none.
    for (bool female : {false, true}) {
        QDir folder(SoundLibrary::voiceFolder(programDir, female));
        for (const QString &name :
             folder.entryList({u"*"_s + SoundLibrary::kFileSuffix.toString()}, QDir::Files))
            if (!written[female].contains(name))
                folder.remove(name);
    }

    const qint64 ms = clock.elapsed();
    out << "sounds: " << table.entryCount() << " pinyin-table entries, " << items.size()
        << " sound keys (26 letters and \"=\" included";
    if (skipped > 0)
        out << ", " << skipped << " readings that are not pinyin left out";
    out << ")\n";
    out << "  recordings: " << (haveRecordings ? recordings : u"none"_s);
    if (haveRecordings)
        out << ", median pitch " << qRound(recordedMedian) << " Hz, so the "
            << (recordedFemale ? "female" : "male") << " voice";
    out << '\n';
    for (bool female : {true, false}) {
        const VoiceReport &r = reports[female];
        out << "  " << (female ? "female" : "male  ") << ": " << r.files << " files, " << r.recorded
            << " recorded, " << r.synthesised << " synthesised";
        if (r.failed)
            out << ", " << r.failed << " FAILED";
        out << ", " << QString::number(r.bytes / 1048576.0, 'f', 1) << " MB, median pitch "
            << qRound(median(r.pitches)) << " Hz\n";
        if (r.lengthsMs.empty())
            continue;
        out << "          lengths: median " << qRound(median(r.lengthsMs)) << " ms, longest "
            << qRound(*std::max_element(r.lengthsMs.begin(), r.lengthsMs.end())) << " ms; "
            << r.stretched << " pieces compressed";
        if (!r.matches.empty()) {
            std::vector<double> matches = r.matches;
            std::sort(matches.begin(), matches.end());
            out << ", joins matched " << QString::number(matches[matches.size() / 100], 'f', 2)
                << " or better in 99%, worst " << QString::number(matches.front(), 'f', 2)
                << ", largest step at a join " << QString::number(r.worstStep, 'f', 2)
                << " of the recording's";
        }
        if (!r.pitchRatios.empty()) {
            std::vector<double> ratios = r.pitchRatios;
            std::sort(ratios.begin(), ratios.end());
            auto percent = [](double ratio) { return QString::number(100 * (ratio - 1), 'f', 1); };
            out << "; pitch after/before over " << ratios.size() << ": median "
                << percent(median(ratios)) << "%, 5-95% " << percent(ratios[ratios.size() / 20])
                << " to " << percent(ratios[ratios.size() - 1 - ratios.size() / 20]) << '%';
        }
        out << '\n';
    }
    out << "  total " << QString::number((reports[0].bytes + reports[1].bytes) / 1048576.0, 'f', 1)
        << " MB in " << QString::number(ms / 1000.0, 'f', 1) << " s\n";
    return reports[0].failed + reports[1].failed == 0 ? 0 : 1;
}

// ---- soundcheck ---------------------------------------------------------------------------

struct Contour
{
    double start = 0, end = 0, low = 0, mean = 0;
    double lowAt = 0; // where the lowest point lies, 0 (start) to 1 (end)
    bool valid = false;
};

// The pitch movement of a syllable in semitones: the longest voiced stretch, smoothed, without
// its first and last tenth (where the voice sets in and dies away).
Contour contourOf(const Samples &s, int window)
{
    const std::vector<double> track = pitchTrack(s, window);
    size_t bestStart = 0, bestLength = 0;
    for (size_t i = 0; i < track.size();) {
        if (track[i] <= 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < track.size() && track[j] > 0)
            ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    Contour c;
    if (bestLength < 8)
        return c;
    std::vector<double> st;
    for (size_t i = bestStart; i < bestStart + bestLength; ++i)
        st.push_back(12 * std::log2(track[i] / 100.0));
    // Median of five against octave slips of the tracker.
    std::vector<double> smooth(st.size());
    for (size_t i = 0; i < st.size(); ++i) {
        std::vector<double> w;
        for (size_t j = i >= 2 ? i - 2 : 0; j <= qMin(st.size() - 1, i + 2); ++j)
            w.push_back(st[j]);
        smooth[i] = median(w);
    }
    const size_t cut = smooth.size() / 10;
    const std::vector<double> core(smooth.begin() + cut, smooth.end() - cut);
    const size_t n = core.size();
    const size_t edge = qMax<size_t>(1, n / 5);
    auto meanOf = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += core[i];
        return sum / double(to - from);
    };
    c.start = meanOf(0, edge);
    c.end = meanOf(n - edge, n);
    c.mean = meanOf(0, n);
    const auto low = std::min_element(core.begin(), core.end());
    c.low = *low;
    c.lowAt = double(low - core.begin()) / double(qMax<size_t>(1, n - 1));
    c.valid = true;
    return c;
}

// Whether the contour is that of the tone: 1 level, 2 rising, 3 low or dipping, 4 falling.
// voiceMean is the mean pitch (semitones) of the voice over the whole sample.
bool followsTone(const Contour &c, int tone, double voiceMean)
{
    if (!c.valid)
        return false;
    const double move = c.end - c.start;
    switch (tone) {
    case 1:
        return std::abs(move) <= 2.0 && c.start - c.low <= 2.0;
    case 2:
        return move >= 2.0;
    case 3:
        return (c.low <= c.start - 1.5 && c.low <= c.end - 1.0 && c.lowAt > 0.2)
            || (c.mean <= voiceMean - 1.5 && move <= 1.0);
    case 4:
        return move <= -3.0;
    }
    return false;
}

int checkSounds(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty()) {
        err << "usage: soundcheck PROGRAM_FOLDER [--per-tone N] [--window N] [--detail]\n";
        return 2;
    }
    const QString programDir = args.first();
    int perTone = 40;
    int window = 512;
    bool detail = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--per-tone" && i + 1 < args.size())
            perTone = args[++i].toInt();
        else if (args[i] == u"--window" && i + 1 < args.size())
            window = qBound(128, args[++i].toInt(), 1024);
        else if (args[i] == u"--detail")
            detail = true;
    }
    PinyinTable table;
    if (!table.LoadPinyinTable(programDir)) {
        err << "the pinyin table is missing in " << programDir << '\n';
        return 1;
    }
    // Single syllables by tone, spread evenly over the table.
    QList<QStringList> keysByTone(5);
    QSet<QString> seen;
    for (const PinyinEntry &e : table.entries()) {
        const QList<Syllable> s = syllablesOf(e.reading);
        if (s.size() == 1 && s.first().tone <= 4 && !seen.contains(e.reading)) {
            seen.insert(e.reading);
            keysByTone[s.first().tone].append(SoundKey(e.reading));
        }
    }
    int failures = 0;
    for (bool female : {true, false}) {
        QList<QList<Contour>> contours(5);
        double sum = 0;
        int count = 0;
        for (int tone = 1; tone <= 4; ++tone) {
            const QStringList &keys = keysByTone[tone];
            const qsizetype step = qMax<qsizetype>(1, keys.size() / qMax(1, perTone));
            for (qsizetype i = 0; i < keys.size() && contours[tone].size() < perTone; i += step) {
                const auto samples
                    = readWavFile(SoundLibrary::filePath(programDir, keys[i], female));
                if (!samples) {
                    ++failures;
                    continue;
                }
                const Contour c = contourOf(*samples, window);
                contours[tone].append(c);
                if (detail)
                    out << (female ? "female " : "male ") << keys[i] << ": start "
                        << QString::number(c.start, 'f', 1) << " end "
                        << QString::number(c.end, 'f', 1) << " low "
                        << QString::number(c.low, 'f', 1) << " at "
                        << QString::number(c.lowAt, 'f', 2) << " mean "
                        << QString::number(c.mean, 'f', 1) << " st above 100 Hz\n";
                if (c.valid) {
                    sum += c.mean;
                    ++count;
                }
            }
        }
        // Every file's length, from its size: the syllable gap cuts off whatever is longer.
        std::vector<double> lengths;
        const QDir folder(SoundLibrary::voiceFolder(programDir, female));
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files))
            lengths.push_back(double(qMax<qint64>(0, file.size() - 44)) / 2 * 1000 / kRate);
        const double voiceMean = count ? sum / count : 0;
        out << (female ? "female" : "male  ") << " (mean pitch "
            << qRound(100 * std::exp2(voiceMean / 12)) << " Hz):";
        for (int tone = 1; tone <= 4; ++tone) {
            const int follow = int(
                std::count_if(contours[tone].begin(), contours[tone].end(),
                              [&](const Contour &c) { return followsTone(c, tone, voiceMean); }));
            out << "  tone " << tone << ' ' << follow << '/' << contours[tone].size();
        }
        if (!lengths.empty())
            out << "  lengths median " << qRound(median(lengths)) << " ms, longest "
                << qRound(*std::max_element(lengths.begin(), lengths.end())) << " ms, "
                << std::count_if(lengths.begin(), lengths.end(), [](double ms) { return ms > 350; })
                << " over 350 ms";
        out << '\n';
    }
    if (failures)
        out << failures << " sampled files missing or unreadable\n";
    return failures == 0 ? 0 : 1;
}

const CommandRegistry::Add
    sounds({u"sounds"_s, u"PROGRAM_FOLDER [--recordings DIR] [--male-pitch N] [--male-range N]"_s,
            makeSounds});
const CommandRegistry::Add soundcheck({u"soundcheck"_s,
                                       u"PROGRAM_FOLDER [--per-tone N] [--window N] [--detail]"_s,
                                       checkSounds});

} // namespace
