/*
 * Tests of the learning area and of the pure lesson helpers it uses. Each test builds a Rig: a
 * LearningArea wired to a scripted prompter, a fake sound output and a sound store over one
 * temporary program folder. initTestCase writes the pinyin tables once and creates an empty
 * recording per reading and voice. It also remembers which reading each recording path stands for,
 * so the output's "syllable" calls can be read back as readings. Tests drive the area by choosing
 * lessons, stepping, clicking and typing, then compare labels, prompter boxes, heard readings and
 * their times in milliseconds. LessonStepper's list and strip functions are checked without a rig.
 */
#include "../language/readingfixture.h"
#include "app/fontaliases.h"
#include "app/learningarea.h"
#include "app/lessonstepper.h"
#include "app/striplabel.h"
#include "core/runstate.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "language/dictionary.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/privatetempfolder.h"
#include "settings/usersettings.h"
#include "speech/soundstore.h"
#include "testpaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A program folder's tables with the characters the lessons below use, in the generator's
// formats: every run in the first section, and a pinyin table in which 和 and 行 have several
// readings, in table order.
bool writeTables(const QString &programDir, QStringList *allReadings)
{
    // The first list pairs each character with its main reading. The second adds extra readings as
    // "reading:character", in table order. allReadings receives the readings that initTestCase
    // makes recordings for.
    return writeTablesFixture(programDir,
                              {{u"人"_s, u"rén"_s},
                               {u"之"_s, u"zhī"_s},
                               {u"初"_s, u"chū"_s},
                               {u"性"_s, u"xìng"_s},
                               {u"本"_s, u"běn"_s},
                               {u"善"_s, u"shàn"_s},
                               {u"和"_s, u"hé"_s},
                               {u"行"_s, u"xíng"_s},
                               {u"大"_s, u"dà"_s},
                               {u"吗"_s, u"mɑ"_s},
                               {u"那"_s, u"nà"_s}},
                              {u"hè:和"_s, u"háng:行"_s, u"huó:和"_s, u"hàng:行"_s, u"huò:和"_s,
                               u"nā:那"_s, u"nǎ:那"_s, u"nǎi:那"_s, u"nè:那"_s, u"něi:那"_s,
                               u"nèi:那"_s},
                              allReadings);
}

} // namespace

// The table, word lists and recording map are filled once in initTestCase and shared by every Rig
// through pointers, so no Rig may outlive the test object.
class TestLearningArea : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    PinyinTable m_table;
    PolyphonicWords m_words;
    // Keys are the paths SoundLibrary::filePath gives for each reading and voice; the female
    // voice's value carries the "/女" suffix so tests can tell the voices apart.
    QHash<QString, QString> m_readingOfFile; // recording path → "reading" or "reading/女"

    // One learning area with its own state, prompter and recorded output.
    struct Rig
    {
        // store is built from output, which is declared before it and so already exists;
        // reordering the members would hand store an unbuilt output.
        explicit Rig(TestLearningArea &t) : store(t.m_program.path(), output)
        {
            // Four lessons used by index below: 0 is eight characters with full-width punctuation,
            // 1 is four characters, 2 holds an ASCII comma, 3 is one character.
            state.settings = SettingsRecord::defaults();
            state.lessons[0] = {u"三字经"_s, u"人之初，性本善。"_s};
            state.lessons[1] = {u"四字"_s, u"人之初性"_s};
            state.lessons[2] = {u"逗号"_s, u"人,之"_s};
            state.lessons[3] = {u"一字"_s, u"大"_s};
            // Deps holds raw pointers into this Rig and the test object; area is declared last, so
            // it is destroyed before everything it points to.
            LearningArea::Deps deps;
            deps.state = &state;
            deps.prompter = &prompter;
            deps.output = &output;
            deps.store = &store;
            deps.pinyin = &t.m_table;
            deps.words = &t.m_words;
            deps.dictionary = &dictionary;
            deps.tempFolder = &temp;
            deps.programFolder = t.m_program.path();
            area = std::make_unique<LearningArea>(deps);
            // The lesson combo must be filled before any test calls choose or findText on
            // Com_ziku.
            area->ResetLearningArea();
            area->FillPlayingCombos();
            area->FillLessonList();
        }
        // Translates each recorded "syllable" call back to its reading; a path missing from the
        // map shows as "?" so an unexpected recording fails the comparison visibly.
        QStringList heard(const TestLearningArea &t) const
        {
            QStringList readings;
            for (const auto &call : output.callsOf(u"syllable"_s))
                readings.append(t.m_readingOfFile.value(call.path, u"?"_s));
            return readings;
        }
        // Start times of the same calls, used to check spacing between sounds.
        QList<qint64> heardAt() const
        {
            QList<qint64> at;
            for (const auto &call : output.callsOf(u"syllable"_s))
                at.append(call.atMs);
            return at;
        }
        // True only when both step buttons are enabled; several tests expect them disabled while a
        // sound or repetition is still running.
        bool stepButtonsEnabled() const
        {
            return area->MyButton1->isEnabled() && area->MyButton2->isEnabled();
        }
        // Mirrors a user pick: the combo shows the entry and the area is told which lesson to
        // load.
        void choose(int lesson)
        {
            area->Com_ziku->setCurrentIndex(lesson);
            area->SelectLesson(lesson);
        }

        RunState state;
        ScriptedPrompter prompter;
        FakeSoundOutput output;
        SoundStore store;
        Dictionary dictionary; // closed: the details stay empty
        PrivateTempFolder temp;
        std::unique_ptr<LearningArea> area;
    };

private Q_SLOTS:
    // Opening each path for writing creates an empty file, one for each reading in the male and
    // the female voice; mkpath comes first because the recordings sit in subfolders.
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        QStringList readings;
        QVERIFY(writeTables(m_program.path(), &readings));
        m_words.LoadPolyphonicLists(m_table, m_program.path());
        QVERIFY(m_table.LoadPinyinTable(m_program.path()));
        for (const QString &reading : std::as_const(readings)) {
            for (bool female : {false, true}) {
                const QString path
                    = SoundLibrary::filePath(m_program.path(), SoundKey(reading), female);
                QVERIFY(QDir().mkpath(QFileInfo(path).path()));
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                m_readingOfFile.insert(path, female ? reading + u"/女"_s : reading);
            }
        }
    }

    // Titles are listed up to the first empty entry, so entry 3 is dropped after empty entry 2.
    // Thirty stroke-count entries follow: 2 + 30 = 32 items, from "1画的汉字" to "30画的汉字".
    void lessonListHoldsTitlesThenStrokeCounts()
    {
        LessonTable table;
        table[0] = {u"甲"_s, u"一"_s};
        table[1] = {u"乙"_s, u"二"_s};
        table[3] = {u"丁"_s, u"四"_s}; // after an empty entry: not listed
        const QStringList list = LessonStepper::lessonListEntries(table);
        QCOMPARE(list.size(), 32);
        QCOMPARE(list.mid(0, 3), (QStringList {u"甲"_s, u"乙"_s, u"1画的汉字"_s}));
        QCOMPARE(list.last(), u"30画的汉字"_s);
    }

    // position counts from 1. before holds at most the nine characters just before it; after holds
    // everything following it; counter is position/length. Example: position 12 of 16 gives before
    // = characters 3 to 11, that is mid(2, 9).
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("counter");
        const QString text = u"天地玄黄宇宙洪荒日月盈昃辰宿列张"_s;
        QTest::newRow("first") << text << 1 << QString() << text.mid(1) << u"1/16"_s;
        QTest::newRow("third of 人之初")
            << u"人之初，性本善。"_s << 3 << u"人之"_s << u"，性本善。"_s << u"3/8"_s;
        QTest::newRow("tenth: all nine before")
            << text << 10 << text.left(9) << text.mid(10) << u"10/16"_s;
        QTest::newRow("twelfth: nine before")
            << text << 12 << text.mid(2, 9) << text.mid(12) << u"12/16"_s;
        QTest::newRow("last") << text << 16 << text.mid(6, 9) << QString() << u"16/16"_s;
    }
    // The shown character is always the one at index position - 1.
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        const LessonStepper::Strip s = LessonStepper::stripAt(text, position);
        QTEST(s.before, "before");
        QCOMPARE(s.character, text.mid(position - 1, 1));
        QTEST(s.after, "after");
        QTEST(s.counter, "counter");
    }

    // Only the titles passed in are listed; the last becomes current and its first character is
    // shown.
    void editorSaveListsOnlyTheSavedTitlesAndShowsTheLast()
    {
        Rig rig(*this);
        rig.state.lessons[1] = {u"数字"_s, u"一二三"_s};
        rig.area->RebuildLessonList({rig.state.lessons[0].title, u"数字"_s});
        QCOMPARE(rig.area->Com_ziku->count(), 2);
        QCOMPARE(rig.area->Com_ziku->currentText(), u"数字"_s);
        QCOMPARE(rig.area->zi_xs->text(), u"一"_s);
    }

    // A default lesson index past the list leaves the caption text in py_xs, an empty character
    // and position 0.
    void startStateAndLessonIndexBeyondTheList()
    {
        Rig rig(*this);
        rig.state.settings.defaultLibrary = 200;
        rig.area->SelectDefaultLesson();
        QCOMPARE(rig.area->py_xs->text(), u"Miroka v2.1.652"_s);
        QVERIFY(rig.area->zi_xs->text().isEmpty());
        QCOMPARE(rig.area->position(), 0);
        // The settings' lesson is chosen at start and shows its first character, silently.
        rig.state.settings.defaultLibrary = 1;
        rig.area->SelectDefaultLesson();
        QCOMPARE(rig.area->py_xs->text(), u"四字"_s);
        QCOMPARE(rig.area->zi_xs->text(), u"人"_s);
        QVERIFY(rig.output.calls.isEmpty());
    }

    // Stroke-count entries follow the titles, so their index is above 0; choosing one shows its
    // text with no character.
    void strokeCountEntryShowsItsTextAndNoCharacter()
    {
        Rig rig(*this);
        const int index = rig.area->Com_ziku->findText(u"5画的汉字"_s);
        QVERIFY(index > 0);
        rig.choose(index);
        QCOMPARE(rig.area->py_xs->text(), u"5画的汉字"_s);
        QVERIFY(rig.area->zi_xs->text().isEmpty());
    }

    // After choose, the first character is displayed before any step. The first click shows it
    // again, now with reading, counter, sound and an entry in the new-character record. Two more
    // steps reach 初 at position 3, where the strip splits the sentence around it.
    void steppingThroughALesson()
    {
        Rig rig(*this);
        rig.choose(0);
        LearningArea &a = *rig.area;
        QCOMPARE(a.py_xs->text(), u"三字经"_s);
        QCOMPARE(a.zi_xs->text(), u"人"_s);
        QCOMPARE(a.lab_cyR->text(), u"人之初，性本善。"_s);

        QTest::mouseClick(a.MyButton2, Qt::LeftButton);
        QCOMPARE(a.zi_xs->text(), u"人"_s);
        QCOMPARE(a.py_xs->text(), u"rén"_s);
        QCOMPARE(a.Lab_hz_s->text(), u"1/8"_s);
        QCOMPARE(rig.heard(*this), QStringList {u"rén"_s});
        QVERIFY(rig.stepButtonsEnabled());
        QVERIFY(rig.state.records.newCharacters().contains(u"人"_s));

        a.nextClicked();
        a.nextClicked();
        QCOMPARE(a.zi_xs->text(), u"初"_s);
        QCOMPARE(a.lab_cyL->text(), u"人之"_s);
        QCOMPARE(a.lab_cy->text(), u"初"_s);
        QCOMPARE(a.lab_cyR->text(), u"，性本善。"_s);

        // A full-width comma is shown but says nothing; the buttons come back at once.
        a.nextClicked();
        QCOMPARE(a.zi_xs->text(), u"，"_s);
        QCOMPARE(a.lab_cy->text(), u"，"_s);
        QVERIFY(a.py_xs->text().isEmpty());
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"zhī"_s, u"chū"_s}));
        QVERIFY(rig.stepButtonsEnabled());
        QVERIFY(a.playback().currentSound().isEmpty());
        QVERIFY(!rig.state.records.newCharacters().contains(u"，"_s));

        a.previousClicked();
        QCOMPARE(a.zi_xs->text(), u"初"_s);
    }

    // Stepping back from position 1 stays at 1 and plays the character again, so two rén are
    // heard.
    void previousAtTheFirstCharacterShowsItAgain()
    {
        Rig rig(*this);
        rig.choose(0);
        rig.area->nextClicked();
        rig.area->previousClicked();
        QCOMPARE(rig.area->position(), 1);
        QCOMPARE(rig.area->zi_xs->text(), u"人"_s);
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"rén"_s}));
    }

    // Lesson 2 is "人,之". The second step lands on the ASCII comma; the display stays on 人 and the
    // buttons stay off until the character is clicked.
    void asciiCommaKeepsTheDisplayAndTheButtonsDisabled()
    {
        Rig rig(*this);
        rig.choose(2);
        rig.area->nextClicked();
        rig.area->nextClicked();
        QCOMPARE(rig.area->zi_xs->text(), u"人"_s);
        QCOMPARE(rig.area->py_xs->text(), u"rén"_s);
        QVERIFY(!rig.stepButtonsEnabled());
        // A click on the character replays the last sound and gives the buttons back.
        QTest::mouseClick(rig.area->zi_xs, Qt::LeftButton);
        QVERIFY(rig.stepButtonsEnabled());
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"rén"_s}));
    }

    // The end-of-lesson question is answered No in one row and Yes in the other.
    void endOfLesson_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // Lesson 1 has four characters, so the fifth step runs past the end and asks once. In both
    // cases the lesson returns to position 0 with its title and first character. The step buttons
    // come back only on No, and the next step then counts from 1/4.
    void endOfLesson()
    {
        QFETCH(bool, again);
        Rig rig(*this);
        rig.prompter.answers = {again};
        rig.choose(1);
        for (int i = 0; i < 5; ++i)
            rig.area->nextClicked();
        QCOMPARE(rig.prompter.boxes.size(), 1);
        QCOMPARE(rig.prompter.boxes[0].kind, u"ask"_s);
        QCOMPARE(rig.prompter.boxes[0].text, u"已经到最后了！是否重读1遍？"_s);
        QCOMPARE(rig.prompter.boxes[0].title, u"已完成"_s);
        QCOMPARE(rig.area->position(), 0);
        QCOMPARE(rig.area->py_xs->text(), u"四字"_s);
        QCOMPARE(rig.area->zi_xs->text(), u"人"_s);
        QCOMPARE(rig.area->lab_cyR->text(), u"人之初性"_s);
        QCOMPARE(rig.area->Com_zidong->text(), u"自动播放"_s);
        QCOMPARE(rig.stepButtonsEnabled(), !again);
        if (!again) {
            rig.area->nextClicked();
            QCOMPARE(rig.area->Lab_hz_s->text(), u"1/4"_s);
        }
    }

    // Readings come in this order: the main reading, then the extra readings for that character in
    // table order. For 和 the table gives hè, huó, huò after hé; for 行 it gives háng, hàng after
    // xíng.
    void typedCharacterPlaysAllItsReadings_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QStringList>("readings");
        QTest::newRow("和") << u"和"_s << QStringList {u"hé"_s, u"hè"_s, u"huó"_s, u"huò"_s};
        QTest::newRow("行") << u"行"_s << QStringList {u"xíng"_s, u"háng"_s, u"hàng"_s};
    }
    // A typed character is shown and sounded without moving the lesson: position, new-character
    // record and the 1/8 counter stay as after the first step. The readings line is trimmed
    // because it can start with a space. Sounds must be about 1000 ms apart, within 300 ms.
    void typedCharacterPlaysAllItsReadings()
    {
        QFETCH(QString, character);
        QFETCH(QStringList, readings);
        Rig rig(*this);
        rig.choose(0);
        rig.area->nextClicked();
        rig.output.calls.clear();
        const int position = rig.area->position();
        const QString newSet = rig.state.records.newCharacters();

        rig.area->zi_in->setText(character);
        QCOMPARE(rig.area->zi_xs->text(), character);
        QCOMPARE(rig.area->py_xs->text().trimmed(), readings.join(u' '));
        QVERIFY(rig.area->zi_in->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(rig.heard(*this), readings, 6000);
        const QList<qint64> at = rig.heardAt();
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(qAbs(at[i] - at[i - 1] - 1000) < 300,
                     qPrintable(QString::number(at[i] - at[i - 1])));
        QCOMPARE(rig.area->position(), position);
        QCOMPARE(rig.state.records.newCharacters(), newSet);
        QCOMPARE(rig.area->Lab_hz_s->text(), u"1/8"_s);
    }

    // Index 2 of Com_cishu means three plays and index 1 of Com_sj a 2 s gap. activated is emitted
    // by hand because setCurrentIndex does not emit it. Plays are expected at about 0, 2 and 4 s,
    // with the buttons back after about 6 s.
    void repetitionsThreeAtIntervalTwo()
    {
        Rig rig(*this);
        rig.choose(0);
        rig.area->Com_cishu->setCurrentIndex(2);
        Q_EMIT rig.area->Com_cishu->activated(2);
        rig.area->Com_sj->setCurrentIndex(1);
        Q_EMIT rig.area->Com_sj->activated(1);
        QElapsedTimer clock;
        clock.start();
        const qint64 start = rig.output.calls.isEmpty() ? 0 : rig.output.calls.last().atMs;
        Q_UNUSED(start);
        rig.area->nextClicked();
        QVERIFY(!rig.stepButtonsEnabled());
        QCOMPARE(rig.state.soundOwner, SoundOwner::MainRepetition);
        QTRY_VERIFY_WITH_TIMEOUT(rig.stepButtonsEnabled(), 9000);
        const qint64 enabledAt = clock.elapsed();
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"rén"_s, u"rén"_s}));
        const QList<qint64> at = rig.heardAt();
        // The repetition interval is kept (a busy machine may only make it longer).
        QVERIFY(at[1] - at[0] > 2000 - 300);
        QVERIFY(at[2] - at[0] > 4000 - 300);
        QVERIFY2(enabledAt > 6000 - 400, qPrintable(QString::number(enabledAt)));
    }

    // Speed index 4 spaces the four characters about 500 ms apart. onBox notes when the end
    // question appears; after it, the timer is stopped. A further 700 ms wait checks that no fifth
    // sound or second box follows.
    void autoPlayOverFourCharactersEndsInTheQuestion()
    {
        Rig rig(*this);
        rig.choose(1);
        QCOMPARE(rig.area->comb_zd_sj->currentIndex(), 4); // speed 5 from the settings
        bool asked = false;
        rig.prompter.onBox = [&](const ScriptedPrompter::Box &) { asked = true; };
        QTest::mouseClick(rig.area->Com_zidong, Qt::LeftButton);
        QCOMPARE(rig.area->Com_zidong->text(), u"暂停播放"_s);
        QCOMPARE(rig.state.soundOwner, SoundOwner::MainAutoPlay);
        QTRY_VERIFY_WITH_TIMEOUT(asked, 6000);
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"zhī"_s, u"chū"_s, u"xìng"_s}));
        const QList<qint64> at = rig.heardAt();
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(qAbs(at[i] - at[i - 1] - 500) < 200,
                     qPrintable(QString::number(at[i] - at[i - 1])));
        QCOMPARE(rig.prompter.boxes.last().text, u"已经到最后了！是否重读1遍？"_s);
        QCOMPARE(rig.area->Com_zidong->text(), u"自动播放"_s);
        QVERIFY(!rig.area->playback().Timer1.isActive());
        QTest::qWait(700);
        QCOMPARE(rig.prompter.boxes.size(), 1);
        QCOMPARE(rig.heard(*this).size(), 4);
    }

    // Index 1 of Com_cishu gives two plays 1 s apart per character. The next character starts
    // about 2.5 s after the first play, that is 0.5 s after the repetitions.
    void autoPlayWithRepetitionsWaitsForThem()
    {
        Rig rig(*this);
        rig.choose(1);
        rig.area->Com_cishu->setCurrentIndex(1);
        Q_EMIT rig.area->Com_cishu->activated(1);
        rig.area->Com_zidong->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.heard(*this).size(), 4, 6000);
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"rén"_s, u"zhī"_s, u"zhī"_s}));
        const QList<qint64> at = rig.heardAt();
        QVERIFY(qAbs(at[1] - at[0] - 1000) < 250);
        // The next step follows one speed interval after the repetitions ended (at 2 s).
        QVERIFY2(qAbs(at[2] - at[0] - 2500) < 300, qPrintable(QString::number(at[2] - at[0])));
        // Pressing the button during a repetition stops both timers.
        QTRY_VERIFY_WITH_TIMEOUT(rig.area->playback().Timer2.isActive(), 3000);
        rig.area->Com_zidong->click();
        QCOMPARE(rig.area->Com_zidong->text(), u"自动播放"_s);
        QVERIFY(!rig.area->playback().Timer1.isActive());
        QVERIFY(!rig.area->playback().Timer2.isActive());
    }

    // Typed text in the count boxes changes neither the count nor the list; a damaged speed in
    // the settings stays within the speed list; the character box holds one character.
    void boxesKeepTheirRanges()
    {
        Rig rig(*this);
        for (QComboBox *box : {rig.area->Com_cishu, rig.area->Com_sj}) {
            const int items = box->count();
            box->setCurrentIndex(2);
            QTest::keyClicks(box->lineEdit(), u"abc"_s);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            Q_EMIT box->lineEdit()->editingFinished();
            QCOMPARE(box->count(), items);
            QCOMPARE(box->currentIndex(), 2);
            QCOMPARE(box->currentText(), u"3"_s);
        }
        // A speed of 0 lands on the first entry "1" and 999 on the last, so the index never leaves
        // the list.
        rig.state.settings.autoPlaySpeed = 0;
        rig.state.settings.syllableGap = 0.5;
        rig.area->FillPlayingCombos();
        QCOMPARE(rig.area->comb_zd_sj->currentText(), u"1"_s);
        rig.state.settings.autoPlaySpeed = 999;
        rig.area->FillPlayingCombos();
        QCOMPARE(rig.area->comb_zd_sj->currentIndex(), rig.area->comb_zd_sj->count() - 1);
        rig.area->zi_in->insert(u"你好"_s);
        QCOMPARE(rig.area->zi_xs->text(), u"你"_s); // shown alone, then the box is cleared
    }

    // xuan_yuyin[1] turns on the female voice; only steps after the switch use the "/女"
    // recordings.
    void femaleVoiceForTheNextSyllable()
    {
        Rig rig(*this);
        rig.choose(0);
        rig.area->nextClicked();
        rig.area->xuan_yuyin[1]->click();
        QVERIFY(rig.state.femaleVoice);
        rig.area->nextClicked();
        QCOMPARE(rig.heard(*this), (QStringList {u"rén"_s, u"zhī/女"_s}));
    }

    // Slider value 0 is the top. The expected level is (15 - value) × 4369: 0 → 65535, 15 → 0, 5 →
    // 43690.
    void volumeSlider_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        QTest::newRow("top: full") << 0 << 65535;
        QTest::newRow("bottom: silent") << 15 << 0;
        QTest::newRow("middle") << 5 << 10 * 4369;
    }
    void volumeSlider()
    {
        QFETCH(int, value);
        QFETCH(int, level);
        Rig rig(*this);
        // Moving to a different value first makes the real setValue change the value, so exactly
        // one volume call follows.
        rig.area->Slider1->setValue(value == 0 ? 1 : 0); // make sure the value changes
        rig.output.calls.clear();
        rig.area->Slider1->setValue(value);
        const auto volume = rig.output.callsOf(u"volume"_s);
        QCOMPARE(volume.size(), 1);
        // Both channels get the same level.
        QCOMPARE(volume[0].a, level);
        QCOMPARE(volume[0].b, level);
    }

    // Row tags are the names in UTF-8; each asked family must resolve to a face installed on the
    // test machine.
    void aliasesResolveToFreeFonts_data()
    {
        QTest::addColumn<QString>("asked");
        for (const char16_t *name :
             {u"宋体", u"楷体_GB2312", u"黑体", u"Comic Sans MS", u"Century Gothic", u"Arial"})
            QTest::newRow(QString::fromUtf16(name).toUtf8().constData())
                << QString::fromUtf16(name);
    }
    // The unknown family is the negative case: familyIsUsed must be false for it.
    void aliasesResolveToFreeFonts()
    {
        QFETCH(QString, asked);
        QFont font(asked);
        QVERIFY2(FontAliases::familyIsUsed(font), qPrintable(QFontInfo(font).family()));
        QVERIFY(!FontAliases::familyIsUsed(QFont(u"No Such Font Anywhere"_s)));
    }

    // After ChooseCharacterFont each click on the character moves to the next of three families
    // (黑体, 宋体, 楷体_GB2312) and wraps around. The pinyin button steps through its slots with their
    // own point sizes: 36, 28, 30.
    void characterFontCycle()
    {
        Rig rig(*this);
        rig.area->ChooseCharacterFont();
        QCOMPARE(rig.area->zi_xs->font().family(), u"楷体_GB2312"_s);
        QLabel *zi = rig.area->zi_xs;
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(zi, Qt::LeftButton);
            seen.append(zi->font().family());
        }
        QCOMPARE(seen, (QStringList {u"黑体"_s, u"宋体"_s, u"楷体_GB2312"_s, u"黑体"_s}));
        QVERIFY(rig.prompter.boxes.isEmpty());
        QCOMPARE(QFontInfo(zi->font()).family(), u"WenQuanYi Zen Hei"_s);

        rig.area->MyBut_py->click();
        QCOMPARE(rig.area->pinyinFamily(), u"宋体"_s);
        QCOMPARE(rig.area->py_xs->font().pointSize(), 36);
        rig.area->MyBut_py->click();
        QCOMPARE(rig.area->pinyinFamily(), u"Comic Sans MS"_s);
        QCOMPARE(rig.area->py_xs->font().pointSize(), 28);
        rig.area->MyBut_py->click();
        QCOMPARE(rig.area->pinyinFamily(), u"Century Gothic"_s);
        QCOMPARE(rig.area->py_xs->font().pointSize(), 30);
        QVERIFY(rig.prompter.boxes.isEmpty());
        QVERIFY(rig.output.callsOf(u"syllable"_s).isEmpty());
    }

    // Slot 3 names 宋体 and slot 4 a family that is not installed. The first click moves to slot 3;
    // the second cannot use slot 4, keeps 宋体, shows the message and emits settingsRequested once
    // with 2.
    void missingFontFallsBackWithTheMessage()
    {
        Rig rig(*this);
        rig.state.settings.fontSlots[3] = u"宋体"_s;
        rig.state.settings.fontSlots[4] = u"No Such Font Anywhere"_s;
        QSignalSpy settings(rig.area.get(), &LearningArea::settingsRequested);
        rig.area->ChooseCharacterFont();
        rig.area->MyBut_zi->click(); // 楷体 is no slot: slot 3
        QCOMPARE(rig.area->zi_xs->font().family(), u"宋体"_s);
        QVERIFY(rig.prompter.boxes.isEmpty());
        rig.area->MyBut_zi->click(); // slot 4 cannot be set
        QCOMPARE(rig.prompter.texts(),
                 QStringList {
                     u"没有找到其它字体，现在默认为【宋体】！------请到默认设置界面重新设置！"_s});
        QCOMPARE(rig.area->zi_xs->font().family(), u"宋体"_s);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings[0][0].toInt(), 2);
    }

    // Every pinyin font of the label, from the start font through the three slots of the font
    // button, draws every letter of every reading itself (no letter filled in from another
    // face), and the longest readings line stays whole on the label.
    void pinyinFontsHoldEveryLetter_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("points");
        QTest::newRow("start: Arial") << 0 << u"Arial"_s << u"Andika"_s << 30;
        QTest::newRow("slot 0: 宋体") << 1 << u"宋体"_s << u"AR PL UMing CN"_s << 36;
        QTest::newRow("slot 1: Comic Sans MS") << 2 << u"Comic Sans MS"_s << u"Andika"_s << 28;
        QTest::newRow("slot 2: Century Gothic") << 3 << u"Century Gothic"_s << u"Andika"_s << 30;
    }
    void pinyinFontsHoldEveryLetter()
    {
        QFETCH(int, clicks);
        Rig rig(*this);
        for (int i = 0; i < clicks; ++i)
            rig.area->MyBut_py->click();
        QTEST(rig.area->pinyinFamily(), "asked");
        QLabel *py = rig.area->py_xs;
        QTEST(QFontInfo(py->font()).family(), "face");
        QTEST(py->font().pointSize(), "points");
        QVERIFY(py->font().bold());
        // QRawFont checks the resolved face itself, so a glyph borrowed from a fallback face would
        // fail supportsCharacter.
        const QRawFont raw = QRawFont::fromFont(py->font());
        for (const QChar letter : u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ"_s)
            QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString(letter)));
        QVERIFY(rig.prompter.boxes.isEmpty());

        // 和 and 那 (seven readings, the longest line of the table) typed: the whole line fits.
        for (const QString &typed : {u"和"_s, u"那"_s}) {
            rig.area->zi_in->setText(typed);
            const QString line = py->text();
            QVERIFY(line.contains(u"huò"_s) || line.contains(u"nèi"_s));
            // The whole line must fit the label's contents width at the chosen font; the height
            // may exceed the label by at most 20 pixels.
            const int width = QFontMetrics(py->font()).horizontalAdvance(line);
            QVERIFY2(
                width <= py->contentsRect().width(),
                qPrintable(u"%1: %2 > %3"_s.arg(line).arg(width).arg(py->contentsRect().width())));
            QVERIFY(QFontMetrics(py->font()).height() <= py->height() + 20);
        }
    }

    // At the start font the longest readings line fits at the asked size; 和 also fits centred
    // over the character.
    void longestReadingsFitAtTheStartFont()
    {
        Rig rig(*this);
        QLabel *py = rig.area->py_xs;
        rig.area->zi_in->setText(u"那"_s);
        QCOMPARE(py->text(), u" nà nā nǎ nǎi nè něi nèi"_s);
        QCOMPARE(py->font().pointSize(), LearningArea::kPinyinPoints);
        rig.area->zi_in->setText(u"和"_s);
        QCOMPARE(py->font().pointSize(), LearningArea::kPinyinPoints);
        const QRect shownIn = py->contentsRect().translated(py->pos());
        QCOMPARE(shownIn.center().x(), rig.area->zi_xs->geometry().center().x());
        QVERIFY(QFontMetrics(py->font()).horizontalAdvance(py->text()) <= shownIn.width());
    }

    // A neutral reading is shown with the same a as every other reading (the table writes ɑ)
    // and still sounds: by stepping and by hovering over it.
    void neutralReadingShowsOneFormOfA()
    {
        Rig rig(*this);
        rig.state.lessons[4] = {u"问"_s, u"大吗"_s};
        rig.area->FillLessonList();
        rig.choose(4);
        rig.area->nextClicked();
        rig.area->nextClicked();
        QCOMPARE(rig.area->zi_xs->text(), u"吗"_s);
        QCOMPARE(rig.area->py_xs->text(), u"ma"_s);
        QTRY_COMPARE_WITH_TIMEOUT(rig.heard(*this), (QStringList {u"dà"_s, u"mɑ"_s}), 3000);
        rig.output.calls.clear();
        rig.area->pinyinHovered();
        QTRY_COMPARE_WITH_TIMEOUT(rig.heard(*this), QStringList {u"mɑ"_s}, 3000);
    }

    // The strip: all nine characters before the shown one at its font, the shown one, and as
    // many whole characters after it as fit, none cut at the edge.
    void stripShowsWholeCharacters()
    {
        Rig rig(*this);
        const QString text = u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏"_s;
        rig.state.lessons[4] = {u"千字文"_s, text};
        rig.area->FillLessonList();
        rig.choose(4);
        for (int i = 0; i < 12; ++i)
            rig.area->nextClicked();
        auto *before = static_cast<StripLabel *>(rig.area->lab_cyL);
        auto *after = static_cast<StripLabel *>(rig.area->lab_cyR);
        QCOMPARE(before->text(), text.mid(2, 9));
        QCOMPARE(before->shownText(), before->text());
        const auto room = [](QLabel *l) { return l->contentsRect().width(); };
        const auto width = [](QLabel *l, const QString &t) {
            return QFontMetrics(l->font()).horizontalAdvance(t);
        };
        QVERIFY(width(before, before->text()) <= room(before));
        QCOMPARE(rig.area->lab_cy->text(), u"昃"_s);
        QVERIFY(width(rig.area->lab_cy, u"昃"_s) <= room(rig.area->lab_cy));
        QCOMPARE(after->text(), text.mid(12));
        const QString shown = after->shownText();
        QVERIFY(shown.size() >= 4);
        QVERIFY(after->text().startsWith(shown));
        QVERIFY(width(after, shown) <= room(after));
        QVERIFY(width(after, after->text().left(shown.size() + 1)) > room(after));
        // The whole area with the strip and 和's readings, for a person to look at.
        rig.area->zi_in->setText(u"和"_s);
        // The screenshot goes to the test shot folder for manual inspection; only a successful
        // save is checked.
        const QDir shots(TestPaths::shotDir());
        QVERIFY(shots.mkpath(u"."_s));
        QVERIFY(rig.area->grab().save(shots.filePath(u"learningarea.png"_s)));
    }

    // The readings are taken from the label text as shown, split at spaces, not from a lesson.
    void hoverPlaysTheReadingsShown()
    {
        Rig rig(*this);
        rig.area->py_xs->setText(u"rén zhī"_s);
        rig.area->pinyinHovered();
        QTRY_COMPARE_WITH_TIMEOUT(rig.heard(*this), (QStringList {u"rén"_s, u"zhī"_s}), 3000);
    }
};

QTEST_MAIN(TestLearningArea)
#include "tst_learningarea.moc"
