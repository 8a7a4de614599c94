/*
 * Drives the Speaker end to end on a fixture table in a temporary program folder. initTestCase
 * loads the lists, then the syllables, and writes an empty recording for every known reading in
 * both voices, remembering which reading each path stands for. Each test builds a Rig that joins a
 * RunState, a FakeSoundOutput, the store and an OwnerWindow whose timers the speaker stops and
 * restarts. played() maps the fake's syllable calls back to readings, so a test compares what was
 * said, in order, along with the window's timer calls and the RunState's flags and character sets.
 */
#include "../language/readingfixture.h"
#include "core/runstate.h"
#include "doubles/fakesoundoutput.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Stands where the main window is: owns the timers a text pauses, and says what it was asked.
class OwnerWindow : public QWidget, public OwnerTimers
{
public:
    OwnerWindow()
    {
        // The button gives clickStopsTextAndOwnerTimerRuns a real widget to click; the layout and
        // the button are children of the window.
        Timer1.setInterval(1000);
        Timer2.setInterval(1000);
        MyButton = new QPushButton(u"停"_s, this);
        new QVBoxLayout(this);
        layout()->addWidget(MyButton);
    }
    void stopOwnerTimer(SoundOwner owner) override
    {
        // Each call is logged as "stop N" or "start N" with the owner's number, the strings the
        // tests compare.
        calls.append(u"stop %1"_s.arg(int(owner)));
        timerOf(owner).stop();
    }
    void startOwnerTimer(SoundOwner owner) override
    {
        calls.append(u"start %1"_s.arg(int(owner)));
        timerOf(owner).start();
    }
    QTimer &timerOf(SoundOwner owner)
    {
        // Only MainRepetition uses Timer2; every other owner shares Timer1.
        return owner == SoundOwner::MainRepetition ? Timer2 : Timer1;
    }

    QStringList calls;
    QTimer Timer1;
    QTimer Timer2;
    QPushButton *MyButton;
};

} // namespace

class TestSpeaker : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    PinyinTable m_table;
    PolyphonicWords m_words;
    QHash<QString, QString> m_readingOfFile;

    // Members are built in declaration order, so state and lookup exist before the context that
    // takes them, output before the store, and the speaker last; it is also destroyed first,
    // before the window and store it refers to.
    struct Rig
    {
        explicit Rig(TestSpeaker &t)
            : lookup(t.m_table), context(state, lookup), store(t.m_program.path(), output),
              speaker(context, t.m_table, t.m_words, store)
        {
            // 0.1 gives a 10 ms gap between syllables by the store's rule, which keeps the timed
            // tests short.
            state.settings.syllableGap = 0.1;
            speaker.setOwnerTimers(&window);
        }
        RunState state;
        TableLookup<PinyinTable> lookup;
        RunStateSpeech context;
        FakeSoundOutput output;
        SoundStore store;
        OwnerWindow window;
        Speaker speaker;
    };

    // SpeakText and the event loop until the text has ended: spoken, stopped or dropped.
    static void speakAndWait(Rig &rig, QStringView text)
    {
        bool ended = false;
        rig.speaker.SpeakText(text, nullptr, [&] { ended = true; });
        // A text that never ends fails after 20 s instead of hanging.
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    }

    QStringList played(const FakeSoundOutput &output) const
    {
        QStringList readings;
        for (const auto &call : output.callsOf(u"syllable"_s))
            readings.append(m_readingOfFile.value(call.path, u"?"_s));
        return readings;
    }

private Q_SLOTS:
    void initTestCase();
    void plan_data();
    void plan();
    void readingAt_data();
    void readingAt();
    void speaksEverySyllableWithAGap();
    void ownerTimerStoppedAndRestarted_data();
    void ownerTimerStoppedAndRestarted();
    void nothingWhileShuttingDown();
    void secondTextIsDropped();
    void ownerTenAbortsWithoutRestart();
    void everyCharacterJoinsTheNewSet();
    void numberWordsKeepTheirGapWithoutRecording();
    void clickStopsTextAndOwnerTimerRuns();
    void stoppedTextEndsBeforeTheNextStarts();
    void thenGoesWithItsContext();
};

void TestSpeaker::initTestCase()
{
    QVERIFY(m_program.isValid());
    QVERIFY(writeReadingFixture(m_program.path()));
    // The lists are loaded before the pinyin table, in the main window's order, and the fixture's
    // built-in list then replaces the loaded one.
    QVERIFY(m_words.LoadPolyphonicLists(m_table, m_program.path()));
    QVERIFY(m_table.LoadPinyinTable(m_program.path()));
    m_words.setBuiltinList(builtinFixture());

    // A recording for every reading the fixture and the digit table know, in both voices.
    QStringList readings;
    for (const PinyinEntry &e : m_table.entries())
        readings.append(e.reading);
    // The readings the number steps speak, and the = sign, are added to the table's own, so texts
    // with digits find recordings too.
    readings += {u"líng"_s, u"yī"_s,  u"èr"_s,  u"sì"_s,   u"wǔ"_s,   u"liù"_s, u"qī"_s,
                 u"bā"_s,   u"jiǔ"_s, u"jiā"_s, u"jiǎn"_s, u"diǎn"_s, u"="_s};
    for (const QString &reading : std::as_const(readings)) {
        for (bool female : {false, true}) {
            const QString path
                = SoundLibrary::filePath(m_program.path(), SoundKey(reading), female);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            // Opening for writing creates an empty file; only its existence matters to the store.
            QVERIFY(f.open(QIODevice::WriteOnly));
            // This map is what played() reads back.
            m_readingOfFile.insert(path, reading);
        }
    }
}

void TestSpeaker::plan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plan");
    // Digits are read as whole numbers by place: 25 gives èr shí wǔ, + is jiā, and = keeps its own
    // key.
    QTest::newRow("sum") << u"25+30=55"_s << u"èr shí wǔ jiā sān shí = wǔ shí wǔ"_s;
    QTest::newRow("date") << u"2011年12月5日"_s << u"èr líng yī yī nián shí èr yuè wǔ rì"_s;
    QTest::newRow("银行不行") << u"银行不行"_s << u"yín háng bù xíng"_s;
    QTest::newRow("measure word") << u"三只羊只有"_s << u"sān zhī yáng zhǐ yǒu"_s;
    QTest::newRow("number inside text") << u"第15课"_s << u"dì shí wǔ kè"_s;
    QTest::newRow("leading zero") << u"0123"_s << u"líng bǎi yī shí èr sān"_s;
    QTest::newRow("05") << u"05"_s << u"líng wǔ"_s;
    QTest::newRow("100 and 101") << u"100,101"_s << u"yī bǎi yī bǎi líng yī"_s;
    QTest::newRow("3.5") << u"3.5"_s << u"sān diǎn wǔ"_s;
    QTest::newRow("number at the end") << u"我25"_s << u"wǒ èr shí wǔ"_s;
    QTest::newRow("letters") << u"ab"_s << u"A B"_s;
    // Punctuation and full-width digits give an empty plan.
    QTest::newRow("punctuation only") << u"，。！ "_s << QString();
    QTest::newRow("full-width digits") << u"１５"_s << QString();
}

void TestSpeaker::plan()
{
    QFETCH(QString, text);
    QFETCH(QString, plan);
    Rig rig(*this);
    QCOMPARE(rig.speaker.SpeechPlan(text).join(u' '), plan);
}

void TestSpeaker::readingAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reading");
    // Positions are 1-based: 行 is háng after 银 and xíng on its own or in 不行, while a position past
    // the end or a character with no reading gives an empty string.
    QTest::newRow("context") << u"银行不行"_s << 2 << u"háng"_s;
    QTest::newRow("context, second") << u"银行不行"_s << 4 << u"xíng"_s;
    QTest::newRow("default") << u"银行不行"_s << 1 << u"yín"_s;
    QTest::newRow("alone: default") << u"行"_s << 1 << u"xíng"_s;
    QTest::newRow("outside") << u"银行"_s << 3 << QString();
    QTest::newRow("no reading") << u"，"_s << 1 << QString();
}

void TestSpeaker::readingAt()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, reading);
    Rig rig(*this);
    QCOMPARE(rig.speaker.ReadingAt(text, position), reading);
}

void TestSpeaker::speaksEverySyllableWithAGap()
{
    Rig rig(*this);
    rig.state.femaleVoice = true;
    // The first syllable plays at once, inside SpeakText.
    rig.speaker.SpeakText(u"返回主画面");
    // The first syllable plays at once, the rest on the event loop's time.
    QCOMPARE(played(rig.output), QStringList {u"fǎn"_s});
    // speechBusy is set while the text is spoken and cleared when it ends.
    QVERIFY(rig.state.speechBusy);
    QTRY_VERIFY(!rig.speaker.speaking());
    QCOMPARE(played(rig.output), (QStringList {u"fǎn"_s, u"huí"_s, u"zhǔ"_s, u"huà"_s, u"miàn"_s}));
    const auto calls = rig.output.callsOf(u"syllable"_s);
    // The female voice setting chooses the female folder for every file.
    QVERIFY(calls.first().path.contains(SoundLibrary::kFemaleFolder));
    for (int i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].atMs - calls[i - 1].atMs >= 9); // the 10 ms gap
    QVERIFY(!rig.state.speechBusy);
    QVERIFY(rig.output.callsOf(u"tone"_s).isEmpty());
}

void TestSpeaker::ownerTimerStoppedAndRestarted_data()
{
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    // The owner number is cast to SoundOwner: owner 0 touches no timer, an empty text touches none
    // at all, but a punctuation-only text still stops and restarts its owner's timer though it
    // plays nothing.
    QTest::newRow("main auto-play") << 1 << u"银行"_s << QStringList {u"stop 1"_s, u"start 1"_s};
    QTest::newRow("reading window") << 2 << u"银行"_s << QStringList {u"stop 2"_s, u"start 2"_s};
    QTest::newRow("repetition") << 3 << u"银行"_s << QStringList {u"stop 3"_s, u"start 3"_s};
    QTest::newRow("none") << 0 << u"银行"_s << QStringList();
    QTest::newRow("empty text") << 1 << QString() << QStringList();
    QTest::newRow("punctuation only") << 1 << u"，。"_s << QStringList {u"stop 1"_s, u"start 1"_s};
}

void TestSpeaker::ownerTimerStoppedAndRestarted()
{
    QFETCH(int, owner);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    Rig rig(*this);
    rig.state.soundOwner = SoundOwner(owner);
    speakAndWait(rig, text);
    QCOMPARE(rig.window.calls, calls);
}

void TestSpeaker::nothingWhileShuttingDown()
{
    // While shutting down, nothing is played, no timer is touched and no character is recorded,
    // yet the continuation still runs, since speakAndWait returns.
    Rig rig(*this);
    rig.state.shuttingDown = true;
    rig.state.soundOwner = SoundOwner::MainAutoPlay;
    speakAndWait(rig, u"银行");
    QVERIFY(rig.output.calls.isEmpty());
    QVERIFY(rig.window.calls.isEmpty());
    QVERIFY(rig.state.records.newCharacters().isEmpty());
}

void TestSpeaker::secondTextIsDropped()
{
    Rig rig(*this);
    rig.state.soundOwner = SoundOwner::MainAutoPlay;
    bool nested = false;
    // Fifteen milliseconds in, the first text is still speaking, so this second text is dropped:
    // only the first text's syllables are heard.
    QTimer::singleShot(15, &rig.window, [&] {
        nested = true;
        rig.speaker.SpeakText(u"三只羊");
    });
    speakAndWait(rig, u"返回主画面返回主画面");
    QVERIFY(nested);
    QCOMPARE(played(rig.output).join(u' '), u"fǎn huí zhǔ huà miàn fǎn huí zhǔ huà miàn"_s);
    // The dropped text still logs a stop, but only one start follows, and Timer1 runs at the end.
    QCOMPARE(rig.window.calls, (QStringList {u"stop 1"_s, u"stop 1"_s, u"start 1"_s}));
    QVERIFY(rig.window.Timer1.isActive());
}

void TestSpeaker::ownerTenAbortsWithoutRestart()
{
    Rig rig(*this);
    rig.state.soundOwner = SoundOwner::MainAutoPlay;
    // Switching the owner to Abort mid-text ends it early, clears speechBusy and leaves the timer
    // stopped.
    QTimer::singleShot(15, &rig.window, [&] { rig.state.soundOwner = SoundOwner::Abort; });
    speakAndWait(rig, u"返回主画面返回主画面返回主画面");
    QVERIFY(played(rig.output).size() < 15);
    QVERIFY(!rig.state.speechBusy);
    QCOMPARE(rig.window.calls, QStringList {u"stop 1"_s});
}

void TestSpeaker::everyCharacterJoinsTheNewSet()
{
    Rig rig(*this);
    // 银 is set as familiar, so it stays there and is not counted as new.
    rig.state.records.setSets(u"银"_s, QString());
    // 课 follows a number and is read in the number's step; it is recorded all the same.
    speakAndWait(rig, u"第15课，银行ab");
    // Digits, letters and punctuation are not recorded; 第, 课 and 行 are, in text order.
    QCOMPARE(rig.state.records.newCharacters(), u"第课行"_s);
    QCOMPARE(rig.state.records.familiar(), u"银"_s);
}

void TestSpeaker::numberWordsKeepTheirGapWithoutRecording()
{
    Rig rig(*this);
    rig.state.settings.syllableGap = 0.5;
    // Number words are spoken by SpeakCharacters: one gap for each character, readable or not.
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    rig.speaker.SpeakCharacters(u"2十，", nullptr, [&] { ended = true; });
    QTRY_VERIFY(ended);
    // A setting of 0.5 is 50 ms; the three characters, the comma included, give at least 150 ms,
    // less 5 ms of slack.
    QVERIFY(clock.elapsed() >= 3 * 50 - 5);
    QCOMPARE(played(rig.output), (QStringList {u"èr"_s, u"shí"_s}));
}

void TestSpeaker::clickStopsTextAndOwnerTimerRuns()
{
    Rig rig(*this);
    rig.state.soundOwner = SoundOwner::MainAutoPlay;
    rig.window.Timer1.start();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // A click handler of some other window stops the text, as the reading window does.
    bool timerWasStopped = false;
    // The handler checks that the owner's timer was stopped while the text was spoken, then clears
    // speechBusy, which is the flag that stops the text.
    connect(rig.window.MyButton, &QPushButton::clicked, &rig.window, [&] {
        timerWasStopped = !rig.window.Timer1.isActive();
        rig.state.speechBusy = false;
    });
    QTimer::singleShot(35, &rig.window,
                       [&] { QTest::mouseClick(rig.window.MyButton, Qt::LeftButton); });
    const QString text = u"返回主画面返回主画面返回主画面返回主画面"_s;
    speakAndWait(rig, text);
    const int spoken = int(played(rig.output).size());
    QVERIFY(timerWasStopped);
    // The click comes 35 ms in, after the first syllable but long before the 20 syllables end.
    QVERIFY2(spoken > 0 && spoken < text.size(), qPrintable(QString::number(spoken)));
    QVERIFY(rig.window.Timer1.isActive());
    QCOMPARE(rig.window.calls, (QStringList {u"stop 1"_s, u"start 1"_s}));
}

// A text stopped by its flag waits for its next syllable to end; a new text asked for meanwhile
// ends it at once (its owner's timer restarted, its continuation run) and is spoken whole.
void TestSpeaker::stoppedTextEndsBeforeTheNextStarts()
{
    Rig rig(*this);
    // A setting of 2 is 200 ms, so the stop below falls in the first gap.
    rig.state.settings.syllableGap = 2; // 200 ms: the stop falls in the first gap
    rig.state.soundOwner = SoundOwner::MainAutoPlay;
    QStringList order;
    rig.speaker.SpeakText(u"返回主画面", nullptr, [&] { order << u"first ended"_s; });
    // Clearing speechBusy is how a click stops a text.
    rig.state.speechBusy = false; // a click
    rig.speaker.SpeakText(u"三只羊", nullptr, [&] { order << u"second ended"_s; });
    // The first text's continuation has already run inside the second SpeakText call, before any
    // of the second text is played.
    QCOMPARE(order, QStringList {u"first ended"_s});
    QTRY_COMPARE(order, (QStringList {u"first ended"_s, u"second ended"_s}));
    QCOMPARE(played(rig.output), (QStringList {u"fǎn"_s, u"sān"_s, u"zhī"_s, u"yáng"_s}));
    QCOMPARE(rig.window.calls,
             (QStringList {u"stop 1"_s, u"start 1"_s, u"stop 1"_s, u"start 1"_s}));
}

// The window that asked may close while its text is spoken: the text goes on to its end, but
// what was to follow it belonged to the window and is dropped.
void TestSpeaker::thenGoesWithItsContext()
{
    Rig rig(*this);
    auto *window = new QObject;
    bool ran = false;
    rig.speaker.SpeakText(u"返回主画面", window, [&] { ran = true; });
    // Deleting the context object mid-text drops the continuation, but all five syllables are
    // still played and speechBusy is cleared.
    delete window;
    QTRY_VERIFY(!rig.speaker.speaking());
    QCOMPARE(played(rig.output).size(), 5);
    QVERIFY(!ran);
    QVERIFY(!rig.state.speechBusy);
}

QTEST_MAIN(TestSpeaker)
#include "tst_speaker.moc"
