/*
 * Runs the built miroka-tool as a child process and checks its speech commands by exit code and
 * exact standard output. initTestCase copies the binary into a temporary folder and writes one
 * generated wave file to the path SoundLibrary::filePath gives for the male hao3 under that same
 * folder. Every later test depends on both steps. run() is the only way the tests start the tool,
 * and playWaitsUntilSounded also sends SDL's audio to a file to see what was actually played.
 */
#include "speech/soundstore.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// The companion's speech commands, run as a parent runs them: the real binary, copied into a
// program folder of its own that holds one recording.
class TestSpeechCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The copied binary inside m_dir; it stays empty if initTestCase skips or fails before the
    // copy.
    QString m_tool;
    // Full path of the generated wave, which soundfile and play are expected to print back
    // followed by a newline.
    QString m_recording;

    struct Result
    {
        int code = -1;
        QString out;
    };

    // Waits at most 30 s; on a timeout it returns the default Result, code -1 and empty output,
    // which no expected row matches. An empty env leaves the child with the inherited environment,
    // since setProcessEnvironment replaces the whole environment rather than adding to it.
    Result run(const QStringList &args, const QProcessEnvironment &env = {})
    {
        QProcess p;
        if (!env.isEmpty())
            p.setProcessEnvironment(env);
        p.start(m_tool, args);
        if (!p.waitForFinished(30000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString built = QDir(TestPaths::programDir()).filePath(u"miroka-tool"_s);
        // A missing binary skips every test of the class instead of failing them.
        if (!QFile::exists(built))
            QSKIP("miroka-tool is not built");
        QVERIFY(m_dir.isValid());
        m_tool = m_dir.filePath(u"miroka-tool"_s);
        QVERIFY(QFile::copy(built, m_tool));

        // A 600 ms, 16-bit mono wave of 300 Hz as the male hao3.
        m_recording = SoundLibrary::filePath(m_dir.path(), u"hao3", false);
        // The voice folders under the program folder do not exist yet, so the parent path is
        // created before the file is written.
        QVERIFY(QDir().mkpath(QFileInfo(m_recording).path()));
        // frames = 22050 × 6 / 10 = 13230 samples, so the buffer is 44 header bytes plus 26460
        // data bytes, 26504 in all.
        const int rate = 22050, frames = rate * 6 / 10;
        QByteArray wav(44 + frames * 2, '\0');
        char *p = wav.data();
        memcpy(p, "RIFF", 4);
        // The standard 44-byte RIFF/WAVE header: the RIFF size counts everything after its own
        // field (26504 − 8 = 26496), then a 16-byte fmt chunk for PCM (format 1), one channel, the
        // rate, a byte rate of two bytes per frame, a block of 2 bytes, 16 bits per sample, and
        // finally the data chunk's size.
        qToLittleEndian<quint32>(quint32(wav.size() - 8), p + 4);
        memcpy(p + 8, "WAVEfmt ", 8);
        qToLittleEndian<quint32>(16, p + 16);
        qToLittleEndian<quint16>(1, p + 20);
        qToLittleEndian<quint16>(1, p + 22);
        qToLittleEndian<quint32>(rate, p + 24);
        qToLittleEndian<quint32>(rate * 2, p + 28);
        qToLittleEndian<quint16>(2, p + 32);
        qToLittleEndian<quint16>(16, p + 34);
        memcpy(p + 36, "data", 4);
        qToLittleEndian<quint32>(quint32(frames * 2), p + 40);
        for (int i = 0; i < frames; ++i)
            qToLittleEndian<qint16>(qint16(10000 * std::sin(2 * std::numbers::pi * 300 * i / rate)),
                                    p + 44 + 2 * i);
        QFile file(m_recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wav);
    }

    void answers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        // Each row gives the argument list, the expected exit code and the exact standard output,
        // trailing newline included.
        QTest::newRow("digest abc")
            << QStringList {u"digest"_s, u"abc"_s} << 0 << u"900150983cd24fb0d6963f7d28e17f72\n"_s;
        QTest::newRow("digest hao")
            << QStringList {u"digest"_s, u"好"_s} << 0 << u"38d38b1fbac5b8f0b531cca054652cc7\n"_s;
        QTest::newRow("digest empty")
            << QStringList {u"digest"_s, QString()} << 0 << u"d41d8cd98f00b204e9800998ecf8427e\n"_s;
        QTest::newRow("soundkey") << QStringList {u"soundkey"_s, u"lǜ"_s} << 0 << u"lü4\n"_s;
        // The two bytes of ü would swallow the tone digit of lüe3 and lüe4 in the digest.
        QTest::newRow("soundkey lüè") << QStringList {u"soundkey"_s, u"lüè"_s} << 0 << u"lve4\n"_s;
        QTest::newRow("soundkey lüě") << QStringList {u"soundkey"_s, u"lüě"_s} << 0 << u"lve3\n"_s;
        QTest::newRow("soundkey nüè") << QStringList {u"soundkey"_s, u"nüè"_s} << 0 << u"nve4\n"_s;
        QTest::newRow("soundkey neutral") << QStringList {u"soundkey"_s, u"mɑ"_s} << 0 << u"mɑ\n"_s;
        // Only a male recording exists, so asking for the female voice still exits with 0 but
        // prints just an empty line.
        QTest::newRow("soundfile missing voice")
            << QStringList {u"soundfile"_s, u"hǎo"_s, u"--female"_s} << 0 << u"\n"_s;
        QTest::newRow("soundfile empty") << QStringList {u"soundfile"_s, QString()} << 0 << u"\n"_s;
        // A wrong argument count exits with 2 and prints nothing on standard output.
        QTest::newRow("two arguments")
            << QStringList {u"digest"_s, u"a"_s, u"b"_s} << 2 << QString();
        QTest::newRow("no reading") << QStringList {u"play"_s, u"--female"_s} << 2 << QString();
    }
    void answers()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
    }

    void soundFileFound()
    {
        // Without a voice flag the lookup lands on the male recording written in initTestCase.
        const Result r = run({u"soundfile"_s, u"hǎo"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, m_recording + u'\n');
    }

    // play returns only once the recording has sounded: the disk driver, which writes in real
    // time, holds all 600 ms of it when the command ends.
    void playWaitsUntilSounded()
    {
        const QString raw = m_dir.filePath(u"out.raw"_s);
        // Starting from the system environment keeps the child's other variables while adding the
        // two that route SDL's output into a file.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SDL_AUDIODRIVER"_s, u"disk"_s);
        env.insert(u"SDL_DISKAUDIOFILE"_s, raw);
        const Result r = run({u"play"_s, u"hǎo"_s}, env);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, m_recording + u'\n');
        QFile file(raw);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file is read as pairs of little-endian 16-bit samples, and only the first of each
        // pair is counted; the bar assumes 44100 pairs a second: 600 ms gives 26460 pairs, and 60
        // % of them is 15876.
        const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
        qsizetype loud = 0;
        for (qsizetype i = 0; i < bytes.size() / 4; ++i)
            if (std::abs(qFromLittleEndian(s[2 * i])) > 3000)
                ++loud;
        // A 300 Hz sine is above 3000 for about 70 % of its samples.
        QVERIFY2(loud > 44100 * 6 / 10 * 6 / 10, qPrintable(QString::number(loud)));
    }
};

QTEST_GUILESS_MAIN(TestSpeechCommands)
#include "tst_speechcommands.moc"
