#include "platform/sdlsoundoutput.h"
#include "speech/soundstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// SDL's disk driver writes what it would have played: S16LE, stereo, 44.1 kHz, in real time.
constexpr int kRate = 44100;
constexpr int kWindowMs = 20;
constexpr int kWindowFrames = kRate * kWindowMs / 1000;

struct Window
{
    double left = 0; // RMS of each channel
    double right = 0;
    double hz = 0; // pitch of the left channel by autocorrelation, 0 when silent or unpitched
};

QList<Window> analyse(const QString &rawPath)
{
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
    const qsizetype frames = bytes.size() / 4;
    QList<Window> windows;
    for (qsizetype start = 0; start + kWindowFrames <= frames; start += kWindowFrames) {
        Window w;
        std::vector<double> left(kWindowFrames);
        for (int i = 0; i < kWindowFrames; ++i) {
            const double l = qFromLittleEndian(s[2 * (start + i)]);
            const double r = qFromLittleEndian(s[2 * (start + i) + 1]);
            left[i] = l;
            w.left += l * l;
            w.right += r * r;
        }
        w.left = std::sqrt(w.left / kWindowFrames);
        w.right = std::sqrt(w.right / kWindowFrames);
        if (w.left > 300) {
            // Normalised autocorrelation over 100 Hz to 1.5 kHz; the first strong peak is the
            // period, so a harmonic-rich instrument reads as its fundamental.
            const int minLag = kRate / 1500, maxLag = kRate / 100;
            std::vector<double> r(maxLag + 1, 0);
            double best = 0;
            for (int lag = minLag; lag <= maxLag; ++lag) {
                double num = 0, e1 = 0, e2 = 0;
                for (int i = 0; i + lag < kWindowFrames; ++i) {
                    num += left[i] * left[i + lag];
                    e1 += left[i] * left[i];
                    e2 += left[i + lag] * left[i + lag];
                }
                r[lag] = num / std::sqrt(e1 * e2 + 1e-9);
                best = qMax(best, r[lag]);
            }
            for (int lag = minLag + 1; lag < maxLag; ++lag) {
                if (r[lag] > 0.8 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                    w.hz = double(kRate) / lag;
                    break;
                }
            }
        }
        windows.append(w);
    }
    return windows;
}

bool near(double hz, double target)
{
    return std::abs(hz - target) < target * 0.04;
}

// Windows where the sound of that pitch is heard: the first one and how many follow in a row.
struct Run
{
    int first = -1;
    int length = 0;
};

Run runOf(const QList<Window> &windows, double target)
{
    Run run;
    for (int i = 0; i < windows.size(); ++i) {
        if (near(windows[i].hz, target)) {
            if (run.first < 0)
                run.first = i;
            if (i == run.first + run.length)
                ++run.length;
        }
    }
    return run;
}

int countOf(const QList<Window> &windows, double target)
{
    return int(std::count_if(windows.begin(), windows.end(),
                             [&](const Window &w) { return near(w.hz, target); }));
}

// A mono 16-bit wave file of a sine, at another rate than the output's so SDL must convert it.
void writeSine(const QString &path, double hz, int ms)
{
    const int rate = 22050;
    const int frames = rate * ms / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / rate)));
        const qint16 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char *>(&le), 2);
    }
    QByteArray header;
    auto put32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&v), 4);
    };
    auto put16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        header.append(reinterpret_cast<const char *>(&v), 2);
    };
    header.append("RIFF");
    put32(36 + data.size());
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    header.append("data");
    put32(data.size());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header + data);
}

// A one-track MIDI file: note 69 (A4, 440 Hz) held for `ms` at the default tempo.
QByteArray midiNote(int ms)
{
    const int ticks = 96 * ms / 500; // 96 ticks per quarter note of 500 ms
    QByteArray track;
    track.append("\x00\xC0\x00", 3); // piano
    track.append("\x00\x90\x45\x64", 4);
    // Variable-length delta time.
    QByteArray delta;
    delta.prepend(char(ticks & 0x7F));
    for (int v = ticks >> 7; v > 0; v >>= 7)
        delta.prepend(char(0x80 | (v & 0x7F)));
    track.append(delta);
    track.append("\x80\x45\x40", 3);
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    midi.append("MTrk");
    const quint32 length = qToBigEndian(quint32(track.size()));
    midi.append(reinterpret_cast<const char *>(&length), 4);
    return midi + track;
}

} // namespace

class TestSdlSoundOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_run = 0;
    QString m_raw;

    std::unique_ptr<SdlSoundOutput> openOutput(SdlSoundOutput::Start when
                                               = SdlSoundOutput::Start::Now)
    {
        m_raw = m_dir.filePath(u"out%1.raw"_s.arg(++m_run));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_raw));
        auto output = std::make_unique<SdlSoundOutput>(when);
        return output;
    }

    // Threads of this process: SDL mixes on a thread of its own while the device is open.
    static qsizetype threads()
    {
        return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeSine(m_dir.filePath(u"long440.wav"_s), 440, 2000);
        writeSine(m_dir.filePath(u"short880.wav"_s), 880, 300);
    }

    void syllableReachesOutputAndNextCutsIt()
    {
        auto output = openOutput();
        QVERIFY2(output->isOpen(), qPrintable(output->openError()));
        output->playSyllable(m_dir.filePath(u"long440.wav"_s));
        QTest::qSleep(300);
        QVERIFY(output->syllablePlaying());
        output->playSyllable(m_dir.filePath(u"short880.wav"_s));
        output->waitUntilSilent(5000);
        output.reset();

        const QList<Window> windows = analyse(m_raw);
        const Run first = runOf(windows, 440);
        const Run second = runOf(windows, 880);
        QVERIFY2(first.length >= 5, "the first syllable was not heard");
        // Cut off: far shorter than its 2 s, and the second follows at once.
        QVERIFY2(first.length * kWindowMs < 1500, qPrintable(QString::number(first.length)));
        QVERIFY(second.first > first.first);
        QVERIFY(second.first - (first.first + first.length) <= 2);
        // The second plays whole (300 ms) and the first never comes back.
        QVERIFY2(std::abs(second.length * kWindowMs - 300) <= 2 * kWindowMs,
                 qPrintable(QString::number(second.length)));
        QCOMPARE(countOf(windows, 440), first.length);
    }

    void missingRecordingBeeps()
    {
        auto output = openOutput();
        QVERIFY(output->isOpen());
        SoundStore store(m_dir.path(), *output);
        QElapsedTimer beep;
        beep.start();
        QCOMPARE(store.SoundFileOf(u"hǎo", false), QString());
        QVERIFY(beep.elapsed() >= 200); // the beep is heard before the answer
        output.reset();
        const QList<Window> windows = analyse(m_raw);
        const Run tone = runOf(windows, 500);
        QVERIFY2(std::abs(tone.length * kWindowMs - 200) <= 2 * kWindowMs,
                 qPrintable(QString::number(tone.length)));
        QCOMPARE(countOf(windows, 500), tone.length);
    }

    void midiThroughMediaSlot()
    {
        QVERIFY2(!SdlSoundOutput::soundFontPath().isEmpty(), "no General MIDI soundfont installed");
        const QString path = m_dir.filePath(u"note.mid"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(midiNote(600));
        file.close();

        auto output = openOutput();
        QVERIFY(output->isOpen());
        output->playMedia(path);
        QVERIFY(output->mediaPlaying());
        output->waitUntilSilent(5000);
        output.reset();
        const QList<Window> windows = analyse(m_raw);
        // A piano note decays, so only its first part need read as 440 Hz.
        QVERIFY2(countOf(windows, 440) >= 5, qPrintable(QString::number(countOf(windows, 440))));
    }

    void mp3ThroughMediaSlotAndStop()
    {
        const QString sox = QStandardPaths::findExecutable(u"sox"_s);
        if (sox.isEmpty())
            QSKIP("sox is not installed (scripts/debian-packages.txt lists it)");
        const QString path = m_dir.filePath(u"tone.mp3"_s);
        QProcess p;
        p.start(sox,
                {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"1"_s, path, u"synth"_s, u"3"_s, u"sine"_s,
                 u"660"_s, u"vol"_s, u"0.5"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);

        auto output = openOutput();
        QVERIFY(output->isOpen());
        output->playMedia(path);
        QTest::qSleep(600);
        // The syllable channel is independent of the media slot.
        output->playSyllable(m_dir.filePath(u"short880.wav"_s));
        output->waitUntilSilent(0);
        QTest::qSleep(500);
        output->stopMedia();
        QVERIFY(!output->mediaPlaying());
        QTest::qSleep(300);
        output.reset();
        const QList<Window> windows = analyse(m_raw);
        const Run tone = runOf(windows, 660);
        QVERIFY2(tone.length >= 10, qPrintable(QString::number(tone.length)));
        // Stopped after about 1.1 s of the 3 s file: nothing of it after that.
        QVERIFY2(countOf(windows, 660) * kWindowMs < 2000,
                 qPrintable(QString::number(countOf(windows, 660))));
        const int last = int(windows.size()) - 1;
        QVERIFY(windows[last].left < 50);
    }

    void volumeOfEachChannel()
    {
        auto output = openOutput();
        QVERIFY(output->isOpen());
        output->setVolume(65535, 0);
        output->playSyllable(m_dir.filePath(u"short880.wav"_s));
        output->waitUntilSilent(5000);
        output.reset();
        const QList<Window> windows = analyse(m_raw);
        double left = 0, right = 0;
        for (const Window &w : windows) {
            left = qMax(left, w.left);
            right = qMax(right, w.right);
        }
        QVERIFY2(left > 2000, qPrintable(QString::number(left)));
        QVERIFY2(right < 50, qPrintable(QString::number(right)));
    }

    // Nothing plays: the device is closed and no thread mixes silence. The next sound opens it
    // again and is heard whole, at the volume set before.
    void deviceClosedWhileSilent()
    {
        const qsizetype before = threads();
        auto output = openOutput(SdlSoundOutput::Start::Later);
        QVERIFY(!output->deviceRunning());
        QCOMPARE(threads(), before); // nothing started yet
        output->start();
        QVERIFY2(output->isOpen(), qPrintable(output->openError()));
        QVERIFY(output->deviceRunning());
        QCOMPARE(threads(), before + 1);
        output->setVolume(65535, 0);
        output->playSyllable(m_dir.filePath(u"short880.wav"_s));
        QVERIFY(output->syllablePlaying());
        // Open while it plays and for a while after, then closed.
        QTest::qWait(SdlSoundOutput::kIdleCloseMs - 500);
        QVERIFY(output->deviceRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!output->deviceRunning(), 2000);
        QCOMPARE(threads(), before);
        QVERIFY(!output->syllablePlaying());

        output->playSyllable(m_dir.filePath(u"short880.wav"_s));
        QVERIFY(output->deviceRunning());
        output->waitUntilSilent(5000);
        output.reset();
        // The disk driver starts its file afresh at each opening: this is the second sound.
        const QList<Window> windows = analyse(m_raw);
        const Run tone = runOf(windows, 880);
        QVERIFY2(std::abs(tone.length * kWindowMs - 300) <= 2 * kWindowMs,
                 qPrintable(QString::number(tone.length)));
        double right = 0;
        for (const Window &w : windows)
            right = qMax(right, w.right);
        QVERIFY2(right < 50, qPrintable(QString::number(right)));
    }

    // A machine without a usable device starts without a word and every call stays silent.
    void noDeviceStartsQuietly_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::newRow("no such driver") << QByteArray("nosuchdriver");
        QTest::newRow("disk driver, file cannot be written") << QByteArray("disk");
    }
    void noDeviceStartsQuietly()
    {
        QFETCH(QByteArray, driver);
        qputenv("SDL_AUDIODRIVER", driver);
        qputenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw");
        SdlSoundOutput output(SdlSoundOutput::Start::Later);
        output.start();
        QVERIFY(!output.isOpen());
        QVERIFY(!output.openError().isEmpty());
        output.playSyllable(m_dir.filePath(u"short880.wav"_s));
        output.playMedia(m_dir.filePath(u"long440.wav"_s));
        output.playTone(500, 200);
        output.setVolume(0, 0);
        QVERIFY(!output.deviceRunning());
        QVERIFY(!output.syllablePlaying());
        QVERIFY(!output.mediaPlaying());
    }

    void missingFilesPlayNothing()
    {
        auto output = openOutput();
        QVERIFY(output->isOpen());
        output->playSyllable(m_dir.filePath(u"absent.wav"_s));
        output->playMedia(m_dir.filePath(u"absent.mid"_s));
        QVERIFY(!output->syllablePlaying());
        QVERIFY(!output->mediaPlaying());
    }
};

QTEST_GUILESS_MAIN(TestSdlSoundOutput)
#include "tst_sdlsoundoutput.moc"
