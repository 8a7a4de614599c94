/*
 * Tests the sound store against a temporary program folder holding stub recordings. It covers
 * SoundKey, which turns a marked reading into a key with a trailing tone digit; the per-voice file
 * path built from that key's digest; and the beep, syllable and media calls sent to a
 * FakeSoundOutput. initTestCase writes the stubs that soundFileOf, playReading, speakSyllable and
 * mediaSlot expect to find, so those tests rely on it running first. Each test builds its own
 * store and fake output, so recorded calls never carry over from one test to the next.
 */
#include "doubles/fakesoundoutput.h"
#include "speech/soundstore.h"
#include "speech/textdigest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestSoundStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

    // Puts a (fake) recording of the key into the voice's folder.
    QString addRecording(QStringView key, bool female)
    {
        // The path comes from SoundLibrary::filePath, the same function the expected paths are
        // built with, so the stub lands where SoundFileOf looks; mkpath creates the voice folder
        // the first time.
        const QString path = SoundLibrary::filePath(m_program.path(), key, female);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // An empty return marks failure, which initTestCase turns into a failed QVERIFY.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The content is only a stub: these tests compare paths and recorded calls, never sound.
        file.write("RIFF");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        // Keys are written in SoundKey form, not as readings: hao3 exists only in the female
        // voice, so the male lookup of hǎo misses and beeps.
        QVERIFY(!addRecording(u"hao3", true).isEmpty());
        QVERIFY(!addRecording(u"lü4", false).isEmpty());
        QVERIFY(!addRecording(u"mɑ", false).isEmpty());
        QVERIFY(!addRecording(u"=", false).isEmpty());
        QVERIFY(!addRecording(u"hɑ ri", false).isEmpty());
        QVERIFY(!addRecording(u"po pu ni", false).isEmpty());
    }

    // A key keeps the letters and turns the first marked vowel's tone into a digit 1–4 at the end;
    // unmarked readings, letters, symbols and empty text come back unchanged. For example, in "lín
    // miǎo" the í is found first, so it becomes i, miǎo keeps its mark, and 2 is appended, giving
    // "lin miǎo2".
    void soundKey_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("key");
        QTest::newRow("hǎo") << u"hǎo"_s << u"hao3"_s;
        QTest::newRow("lǜ") << u"lǜ"_s << u"lü4"_s;
        QTest::newRow("nǚ") << u"nǚ"_s << u"nü3"_s;
        QTest::newRow("tone 1") << u"ā"_s << u"a1"_s;
        QTest::newRow("tone 2 on i") << u"xíng"_s << u"xing2"_s;
        QTest::newRow("ü tone 1") << u"lǖ"_s << u"lü1"_s;
        QTest::newRow("mark on second vowel") << u"guō"_s << u"guo1"_s;
        // An unmarked ü is a letter like any other.
        QTest::newRow("plain ü") << u"lü"_s << u"lü"_s;
        QTest::newRow("neutral with alpha") << u"mɑ"_s << u"mɑ"_s;
        QTest::newRow("neutral") << u"de"_s << u"de"_s;
        QTest::newRow("letter") << u"A"_s << u"A"_s;
        QTest::newRow("equals") << u"="_s << u"="_s;
        QTest::newRow("empty") << QString() << QString();
        // Faulty data: only the first marked vowel counts, wherever it occurs.
        QTest::newRow("two marks") << u"hǎò"_s << u"haò3"_s;
        QTest::newRow("same mark twice") << u"ǎbǎ"_s << u"aba3"_s;
        QTest::newRow("spaces kept") << u"lín miǎo"_s << u"lin miǎo2"_s;
    }
    void soundKey()
    {
        QFETCH(QString, reading);
        QFETCH(QString, key);
        QCOMPARE(SoundKey(reading), key);
    }

    // Every reading of the syllable list has a file of its own: no two keys share a digest
    // (the two bytes of ü once swallowed the tone digit of lüe3 and lüe4).
    void everyReadingHasItsOwnFile()
    {
        const QStringList readings = {u"lüē"_s, u"lüé"_s, u"lüě"_s, u"lüè"_s, u"nüē"_s, u"nüé"_s,
                                      u"nüě"_s, u"nüè"_s, u"lǖ"_s,  u"lǘ"_s,  u"lǚ"_s,  u"lǜ"_s,
                                      u"nǖ"_s,  u"nǘ"_s,  u"nǚ"_s,  u"nǜ"_s,  u"lüe"_s, u"nüe"_s};
        // Each digest maps to the first reading that produced it, so a clash reports both
        // readings.
        QHash<QString, QString> seen;
        for (const QString &reading : std::as_const(readings)) {
            const QString digest = TextDigest(SoundKey(reading));
            QVERIFY2(!seen.contains(digest), qPrintable(reading + u" = "_s + seen.value(digest)));
            seen.insert(digest, reading);
        }
        // The lüe forms take v for ü, while a lone lǜ keeps its ü.
        QCOMPARE(SoundKey(u"lüè"), u"lve4"_s);
        QCOMPARE(SoundKey(u"lǜ"), u"lü4"_s); // other keys stay as they are
    }

    void soundFileOf_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("female");
        // An empty key expects no path; tone tells whether exactly one beep is expected.
        QTest::addColumn<QString>("key"); // empty: no path
        QTest::addColumn<bool>("tone");
        QTest::newRow("female found") << u"hǎo"_s << true << u"hao3"_s << false;
        // hao3 is recorded only in the female voice, so the male lookup gets no path and beeps.
        QTest::newRow("male missing") << u"hǎo"_s << false << QString() << true;
        QTest::newRow("ü key") << u"lǜ"_s << false << u"lü4"_s << false;
        QTest::newRow("alpha key") << u"mɑ"_s << false << u"mɑ"_s << false;
        QTest::newRow("equals") << u"="_s << false << u"="_s << false;
        QTest::newRow("7 characters") << u"hɑ ri"_s << false << u"hɑ ri"_s << false;
        // Too long: no path and no beep, even though a recording exists.
        QTest::newRow("8 characters") << u"po pu ni"_s << false << QString() << false;
        // An empty reading gets neither a path nor a beep.
        QTest::newRow("empty") << QString() << true << QString() << false;
        QTest::newRow("letter missing") << u"Q"_s << true << QString() << true;
    }
    void soundFileOf()
    {
        QFETCH(QString, reading);
        QFETCH(bool, female);
        QFETCH(QString, key);
        QFETCH(bool, tone);
        FakeSoundOutput output;
        SoundStore store(m_program.path(), output);
        const QString path = store.SoundFileOf(reading, female);
        if (key.isEmpty()) {
            QCOMPARE(path, QString());
        } else {
            // The expected layout is the program folder, a fixed library folder, one folder per
            // voice, then the key's digest with the "qubet" suffix; a change to SoundLibrary's
            // folders fails here.
            const QString folder = female ? u"b41e92c07d5af3e816c2d9a04b7e3f15"_s
                                          : u"e07c3a9b52d1f84e6a0c9b3d7f25e148"_s;
            QCOMPARE(path,
                     m_program.path() + u"/61524903/"_s + folder + u'/' + TextDigest(key)
                         + u"qubet"_s);
        }
        // The fake records the beep's two arguments in a and b.
        const auto tones = output.callsOf(u"tone"_s);
        QCOMPARE(tones.size(), tone ? 1 : 0);
        if (tone) {
            QCOMPARE(tones[0].a, 500);
            QCOMPARE(tones[0].b, 200);
        }
        // SoundFileOf only looks a file up and never plays a syllable, found or not.
        QCOMPARE(output.callsOf(u"syllable"_s).size(), 0);
    }

    // A recording the owner may only read still counts as present, so the lookup must not need
    // write access.
    void readOnlyRecordingCounts()
    {
        // nü3 is not among initTestCase's stubs, so before this call the female lookup of nǚ would
        // miss.
        const QString path = addRecording(u"nü3", true);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        FakeSoundOutput output;
        QCOMPARE(SoundStore(m_program.path(), output).SoundFileOf(u"nǚ", true), path);
    }

    // A found recording plays as a syllable with its own path and a missing one beeps, while an
    // empty path passed to PlaySoundFile sends nothing, hence exactly two calls.
    void playReading()
    {
        FakeSoundOutput output;
        SoundStore store(m_program.path(), output);
        store.PlayReading(u"hǎo", true);
        store.PlayReading(u"hǎo", false); // missing: a beep, nothing played
        store.PlaySoundFile(QString());
        QCOMPARE(output.calls.size(), 2);
        QCOMPARE(output.calls[0].what, u"syllable"_s);
        QCOMPARE(output.calls[0].path, SoundLibrary::filePath(m_program.path(), u"hao3", true));
        QCOMPARE(output.calls[1].what, u"tone"_s);
    }

    void speakSyllable_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("played"); // "syllable" or "tone"
        QTest::newRow("recorded") << u"hǎo"_s << u"syllable"_s;
        QTest::newRow("missing") << u"hǎo"_s << u"tone"_s;
    }
    void speakSyllable()
    {
        QFETCH(QString, reading);
        QFETCH(QString, played);
        FakeSoundOutput output;
        SoundStore store(m_program.path(), output);
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 after = -1;
        // A setting of 3.5 is 350 ms by gap_data's rule; the continuation runs on the event loop
        // only after that gap.
        store.SpeakSyllable(reading, played == u"syllable"_s, 3.5, this,
                            [&] { after = elapsed.elapsed(); });
        // It plays at once and returns; what follows waits the syllable gap, missing file or not.
        QCOMPARE(output.calls.size(), 1);
        QCOMPARE(output.calls[0].what, played);
        // after is still -1, which shows the continuation did not run inside SpeakSyllable.
        QCOMPARE(after, -1);
        QTRY_VERIFY(after >= 0);
        QVERIFY(after >= 350);
    }

    // The setting is multiplied by 100 and rounded to whole milliseconds, so 1.257 becomes 125.7,
    // then 126; zero, negative and NaN settings all give 0.
    void gap_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<int>("ms");
        QTest::newRow("default") << 3.5 << 350;
        QTest::newRow("rounded") << 1.257 << 126;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -2.0 << 0;
        QTest::newRow("nan") << qQNaN() << 0;
    }
    void gap()
    {
        QFETCH(double, setting);
        QFETCH(int, ms);
        QCOMPARE(SoundStore::gapMilliseconds(setting), ms);
    }

    // The fake keeps the last media path it was sent in media, so the checks below show that later
    // calls left it untouched.
    void mediaSlot()
    {
        FakeSoundOutput output;
        SoundStore store(m_program.path(), output);
        const QString tune = SoundLibrary::filePath(m_program.path(), u"hao3", true);
        store.PlayMediaFile(tune);
        QCOMPARE(output.media, tune);
        // A missing file sends nothing, so the tune goes on.
        store.PlayMediaFile(m_program.filePath(u"pic/2.mid"_s));
        store.PlayMediaFile(QString());
        store.PlayMediaFile(m_program.path()); // a folder is not a media file
        QCOMPARE(output.calls.size(), 1);
        QCOMPARE(output.media, tune);
        // Stopping adds a stopMedia call, and the fake then reports no media playing.
        store.StopMediaFile();
        QCOMPARE(output.calls.last().what, u"stopMedia"_s);
        QVERIFY(!output.mediaPlaying());
    }
};

QTEST_GUILESS_MAIN(TestSoundStore)
#include "tst_soundstore.moc"
