/*
 * Tests the reading window by building it over a fresh RunState, with a fake sound output that
 * records every syllable played and a scripted prompter in place of message boxes. Each test makes
 * a Rig, which fills the state with defaults, one user, a temporary user folder and the given
 * lessons, lets an optional callback change the state, then builds and shows the window so reading
 * starts. Most tests step the reading by invoking the timer's timeout directly, click named child
 * widgets, and then check labels, style-sheet colours, the page label, the timer and the state's
 * sound owner. A few tests instead wait on the real timer, and the last one renders a full poem
 * page with the program's own tables.
 */
#include "activities/frm_yuedu.h"
#include "core/runstate.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "readingrig.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The name of a colour the settings file stores as red + 256 × green + 65536 × blue.
QString colourName(qint32 value)
{
    // Each byte of the value is one channel, low byte red. For example, 255 gives #ff0000 and
    // 65280 (255 × 256) gives #00ff00.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF).name();
}

} // namespace

// Holds one ReadingTables for every test. If it failed to load, initTestCase fails and QtTest runs
// none of the tests.
class TestFrm_yuedu : public QObject
{
    Q_OBJECT

    ReadingTables m_tables;

    // One reading window over its own run state, with recorded sound and scripted boxes.
    struct Rig
    {
        // Members are built in declaration order, not the order of this list. So output exists
        // before store, and state exists before speech, which both take them by reference. The
        // callback runs after the defaults are set and before the window is made, so the window
        // sees any setting it changed.
        Rig(TestFrm_yuedu &t, const QList<Lesson> &lessons,
            const std::function<void(RunState &)> &prepare = {})
            : tables(t.m_tables), store(t.m_tables.folder(), output),
              speech(state, t.m_tables.lookup),
              speaker(speech, t.m_tables.table, t.m_tables.words, store)
        {
            state.settings = SettingsRecord::defaults();
            state.settings.syllableGap = 0;
            state.users.append({u"乖宝贝"_s, QString()});
            state.userFolder = user.path();
            // Lesson i of the list becomes lesson slot i of the state, which is also the index
            // lessonIndex() reports.
            for (int i = 0; i < lessons.size(); ++i)
                state.lessons[i] = lessons[i];
            if (prepare)
                prepare(state);
            window = std::make_unique<Frm_yuedu>(state, t.m_tables.table, t.m_tables.words, store,
                                                 speaker, prompter);
            // Reading starts when the window shows, as it does when the menu opens it.
            window->show();
        }

        template<class T> T *child(const QString &name) const
        {
            // Returns null when no child has that object name and type, so the accessors below
            // depend on the window's exact object names.
            return window->findChild<T *>(name);
        }
        // Cells are numbered from 0 on the current page. Each has a character label "zi_xs(k)" and
        // a reading label "py_xs(k)" above it.
        QLabel *zi(int k) const { return child<QLabel>(u"zi_xs(%1)"_s.arg(k)); }
        QLabel *py(int k) const { return child<QLabel>(u"py_xs(%1)"_s.arg(k)); }
        QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
        QCheckBox *check(const QString &name) const { return child<QCheckBox>(name); }
        // The page label reads "current/total", for example "2/4".
        QString pageShown() const { return child<QLabel>(u"Lab_ye"_s)->text(); }
        // One tick of the reading timer, as the timer would give it.
        void tick(int times = 1)
        {
            // A direct-connection invoke runs the window's timeout handler before tick returns,
            // whether or not the timer is running. Tests can therefore step one cell at a time
            // without waiting.
            for (int i = 0; i < times; ++i)
                QMetaObject::invokeMethod(&window->Timer1, "timeout", Qt::DirectConnection);
        }
        QStringList heard() const
        {
            QStringList readings;
            // Each recorded "syllable" call is turned back into its reading through the tables. A
            // recording in the second voice comes back with "/女" after the reading, as in
            // "míng/女".
            for (const auto &call : output.callsOf(u"syllable"_s))
                readings.append(tables.readingOf(call.path));
            return readings;
        }
        // The colour a label's style sheet gives its text.
        static QString colourOf(const QLabel *label)
        {
            const QString sheet = label->styleSheet();
            // 7 skips the length of "color: ", and the next 7 characters are the "#rrggbb" form.
            // For example, "color: #ff0000;" gives "#ff0000". A sheet with no colour gives an
            // empty string.
            const qsizetype at = sheet.indexOf(u"color: "_s);
            return at < 0 ? QString() : sheet.mid(at + 7, 7);
        }

        // Refers to the test object's tables, so a Rig must not outlive the test that made it.
        const ReadingTables &tables;
        QTemporaryDir user;
        RunState state;
        ScriptedPrompter prompter;
        FakeSoundOutput output;
        SoundStore store;
        RunStateSpeech speech;
        Speaker speaker;
        // Declared last, so it is destroyed first, before the speaker, store and state it was
        // given.
        std::unique_ptr<Frm_yuedu> window;
    };

    static Lesson lessonOf(int length, const QString &title = u"课"_s)
    {
        return {title, ReadingTables::textOfLength(length)};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_tables.ok); }

    // Every reading shows whole in its 50-pixel cell, apart from its neighbours: a long one
    // (chuáng, the bold current shuāng) gets a smaller font of its own.
    void readingsFitTheirCells()
    {
        // Punctuation cells have no reading and are skipped below, so fewer than 24 cells count.
        Rig r(*this, {{u"静夜思"_s, m_tables.poem()}});
        r.tick(9); // the current cell moves on to 霜
        int cells = 0;
        for (int k = 0; k < 24; ++k) {
            QLabel *py = r.py(k);
            if (py->text().isEmpty())
                continue;
            ++cells;
            const int width = QFontMetrics(py->font()).horizontalAdvance(py->text());
            // 46 leaves a margin of 2 pixels on each side of the 50-pixel cell.
            QVERIFY2(width <= 46, qPrintable(u"%1: %2 px"_s.arg(py->text()).arg(width)));
            QCOMPARE(py->width(), 50);
        }
        QVERIFY(cells >= 20);
    }

    void opening()
    {
        // The second lesson is 300 characters long, which takes three pages of 105 cells ("1/3"
        // below).
        Rig r(*this, {{u"静夜思"_s, m_tables.poem()}, lessonOf(300, u"一二三四五六七八九十"_s)});
        Frm_yuedu &w = *r.window;
        QCOMPARE(w.size(), QSize(792, 602));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.windowTitle(), u"乖宝贝-阅读"_s);
        QCOMPARE(r.child<QLabel>(u"Lab_user"_s)->text(), u"乖宝贝-阅读"_s);
        QCOMPARE(r.child<QLabel>(u"Lab_biaoti"_s)->text(), u"静夜思"_s);
        QCOMPARE(r.pageShown(), u"1/1"_s);
        // The side panel starts hidden and only shows after Image1 is clicked (see sidePanel).
        QVERIFY(!r.child<QFrame>(u"Frame1"_s)->isVisible());
        QCOMPARE(r.zi(0)->text(), u"床"_s);
        QCOMPARE(r.py(0)->text(), u"chuáng"_s);
        QCOMPARE(r.zi(5)->text(), u"，"_s);
        QCOMPARE(r.py(5)->text(), QString());
        QCOMPARE(r.zi(24)->text(), QString());
        // The reading starts by itself, 400 ms after the page was laid out.
        QVERIFY(w.Timer1.isActive());
        QCOMPARE(w.Timer1.interval(), 400);
        QCOMPARE(r.state.soundOwner, SoundOwner::ReadingAutoPlay);
        // Colours by set: everything is new at first; the legend shows the colours.
        QCOMPARE(Rig::colourOf(r.zi(0)), colourName(r.state.settings.newCharacterColour));
        QCOMPARE(Rig::colourOf(r.child<QLabel>(u"Lab_shu"_s)),
                 colourName(r.state.settings.familiarColour));
        QCOMPARE(Rig::colourOf(r.child<QLabel>(u"Lab_sheng"_s)),
                 colourName(r.state.settings.newCharacterColour));
        // Opening the lesson puts every character not yet known into the new set, once each and in
        // order. Punctuation is left out, and the repeated 明, 月 and 头 appear only once.
        QCOMPARE(r.state.records.newCharacters(), u"床前明月光疑是地上霜举头望低思故乡"_s);
        // Both lists hold the titles and follow each other.
        auto *bottom = r.child<QComboBox>(u"Com_ziku1"_s);
        auto *side = r.child<QComboBox>(u"Com_ziku0"_s);
        QCOMPARE(bottom->count(), 2);
        QCOMPARE(side->itemText(1), u"一二三四五六七八九十"_s);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a
        // user's choice would emit it.
        side->setCurrentIndex(1);
        Q_EMIT side->activated(1);
        QCOMPARE(bottom->currentIndex(), 1);
        QCOMPARE(w.lessonIndex(), 1);
        // A title longer than the label allows is cut to eight characters and "…". For example,
        // the ten numerals keep 一 to 八.
        QCOMPARE(r.child<QLabel>(u"Lab_biaoti"_s)->text(), u"一二三四五六七八…"_s);
        QCOMPARE(r.pageShown(), u"1/3"_s);
    }

    void speedFromSettings_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("speed");
        // The speed is one less than the setting, but never below 1: 5 gives 4, 1 gives 1, and 15
        // gives 14.
        QTest::newRow("default 5") << 5 << 4;
        QTest::newRow("1 still reads") << 1 << 1;
        QTest::newRow("15") << 15 << 14;
    }
    void speedFromSettings()
    {
        QFETCH(int, setting);
        QFETCH(int, speed);
        Rig r(*this, {lessonOf(30)},
              [&](RunState &s) { s.settings.autoPlaySpeed = qint16(setting); });
        QCOMPARE(r.window->speed(), speed);
        QCOMPARE(r.child<QComboBox>(u"Com_sudu"_s)->currentText(), QString::number(speed));
        QCOMPARE(r.child<QComboBox>(u"Com_sudu"_s)->count(), 15);
        r.tick();
        // After the first tick the interval is 100 ms per speed step, so speed 4 reads one cell
        // every 400 ms.
        QCOMPARE(r.window->Timer1.interval(), 100 * speed);
    }

    // The end of a page and of a lesson, by lesson length and the three check boxes.
    void walk_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<bool>("turnPages");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("lesson"); // then
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("reading"); // the timer runs
        QTest::addColumn<int>("heard");
        // A page holds 105 cells. The tick that reads a page's last cell also turns the page or
        // opens the next lesson: 105 ticks finish a 105-character lesson, while a 106-character
        // one needs a 106th tick for its single cell on page 2.
        QTest::newRow("105: next lesson")
            << 105 << 2 << true << false << 105 << 1 << u"1/1"_s << true << 105;
        QTest::newRow("106: turns to page 2")
            << 106 << 2 << true << false << 105 << 0 << u"2/2"_s << true << 105;
        QTest::newRow("106: page 2, then the next lesson")
            << 106 << 2 << true << false << 106 << 1 << u"1/1"_s << true << 106;
        // With Check1 cleared, the reading stops at the end of page 1 and the timer is off. A
        // further tick neither turns the page nor plays anything.
        QTest::newRow("106 without turning: waits")
            << 106 << 2 << false << false << 105 << 0 << u"1/2"_s << false << 105;
        QTest::newRow("106 without turning: a tick more reads nothing")
            << 106 << 2 << false << false << 106 << 0 << u"1/2"_s << false << 105;
        QTest::newRow("重读: the same lesson again")
            << 105 << 2 << true << true << 105 << 0 << u"1/1"_s << true << 105;
        QTest::newRow("last lesson: stops")
            << 105 << 1 << true << false << 105 << 0 << u"1/1"_s << false << 105;
    }
    void walk()
    {
        QFETCH(int, length);
        QFETCH(int, lessons);
        QFETCH(bool, turnPages);
        QFETCH(bool, repeat);
        QFETCH(int, ticks);
        QList<Lesson> list = {lessonOf(length, u"甲"_s)};
        // The second lesson is two characters long and only needs to exist so there is a lesson to
        // move on to.
        if (lessons > 1)
            list.append({u"乙"_s, u"银行"_s});
        Rig r(*this, list);
        r.check(u"Check1"_s)->setChecked(turnPages);
        r.check(u"Check2"_s)->setChecked(repeat);
        // The next-page button is only enabled when the lesson needs a second page, that is, more
        // than 105 characters.
        QVERIFY(r.button(u"Command1(0)"_s)->isEnabled() == (length > 105));
        r.tick(ticks);
        QTEST(r.window->lessonIndex(), "lesson");
        QTEST(r.pageShown(), "page");
        QTEST(r.window->Timer1.isActive(), "reading");
        QTEST(int(r.heard().size()), "heard");
        const bool reading = r.window->Timer1.isActive();
        // The reading keeps the sound while it runs, and also while it waits at a page end with
        // turning off. It only gives the sound up when it stops after the last lesson.
        QCOMPARE(r.state.soundOwner == SoundOwner::ReadingAutoPlay, reading || !turnPages);
        if (reading) {
            // A new page starts from its first cell, 400 ms after it was laid out.
            QCOMPARE(r.window->page().current(), 0);
            QCOMPARE(r.window->Timer1.interval(), 400);
        }
        // The voice never changed: the lessons hold no punctuation.
        QVERIFY(!r.heard().join(u' ').contains(u"女"_s));
    }

    // With the lowest speed, a lesson of two pages is read from start to end by the timer alone:
    // every character once, in order, the highlight on the one being read, the page turning and
    // the next lesson beginning.
    void readsALessonByItself()
    {
        // 110 characters fill page 1 with 105 and leave 5 for page 2.
        const QString text = ReadingTables::textOfLength(110);
        Rig r(*this, {{u"甲"_s, text}, {u"乙"_s, u"银行"_s}},
              [](RunState &s) { s.settings.autoPlaySpeed = 1; });
        QStringList expected;
        // Page 1's readings are taken from the labels before any are spoken, to compare with what
        // is heard.
        for (int k = 0; k < 105; ++k)
            expected.append(r.py(k)->text());
        QString highlighted;
        // Waiting for three syllables catches the page in the middle of reading, when exactly one
        // cell is highlighted.
        QTRY_VERIFY_WITH_TIMEOUT(r.heard().size() >= 3, 2000);
        for (int k = 0; k < 105; ++k)
            if (r.py(k)->font().bold())
                highlighted += r.zi(k)->text();
        QCOMPARE(highlighted.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(r.pageShown(), u"2/2"_s, 15000);
        // After the turn, the first 5 cells of page 2 complete the expected 110 readings.
        for (int k = 0; k < 5; ++k)
            expected.append(r.py(k)->text());
        QTRY_COMPARE_WITH_TIMEOUT(r.window->lessonIndex(), 1, 5000);
        QCOMPARE(r.heard().mid(0, 110), expected);
        const auto calls = r.output.callsOf(u"syllable"_s);
        // At speed 1 each tick is 100 ms, so the 100 gaps from call 4 to call 104 would take 10000
        // ms. The bound of 9000 ms leaves room for timer jitter.
        QVERIFY(calls[104].atMs - calls[4].atMs >= 100 * 90);
    }

    void secondPageContext()
    {
        // 银 ends page 1; 行 opens page 2 and reads háng by the word across the page edge.
        const QString text = ReadingTables::textOfLength(104) + u"银行只羊"_s;
        Rig r(*this, {{u"甲"_s, text}, {u"乙"_s, u"行人"_s}});
        r.button(u"Command1(0)"_s)->click();
        QCOMPARE(r.pageShown(), u"2/2"_s);
        QCOMPARE(r.zi(0)->text(), u"行"_s);
        QCOMPARE(r.py(0)->text(), u"háng"_s);
        QCOMPARE(r.py(1)->text(), u"zhǐ"_s);
        QVERIFY(r.button(u"Command2(0)"_s)->isEnabled());
        QVERIFY(!r.button(u"Command1(1)"_s)->isEnabled());
        // Afterwards the first cell shows xíng, the reading 行 has at the start of 行人, the second
        // lesson's text.
        r.button(u"Command10"_s)->click();
        QCOMPARE(r.py(0)->text(), u"xíng"_s);
    }

    void pageButtons()
    {
        // 400 characters make 4 pages: 3 × 105 = 315, leaving 85 for the last page, so cells 0 to
        // 84 are filled and 85 on is empty.
        Rig r(*this, {lessonOf(400)});
        // On page 1 both previous-page buttons are off, and on the last page the next-page button
        // is off.
        QVERIFY(!r.button(u"Command2(0)"_s)->isEnabled());
        QVERIFY(!r.button(u"Command2(1)"_s)->isEnabled());
        r.button(u"Command8"_s)->click();
        QCOMPARE(r.pageShown(), u"4/4"_s);
        QVERIFY(!r.zi(84)->text().isEmpty());
        QVERIFY(r.zi(85)->text().isEmpty());
        QVERIFY(!r.button(u"Command1(1)"_s)->isEnabled());
        r.button(u"Command2(1)"_s)->click();
        QCOMPARE(r.pageShown(), u"3/4"_s);
        QVERIFY(r.button(u"Command1(0)"_s)->isEnabled());
        r.button(u"Command7"_s)->click();
        QCOMPARE(r.pageShown(), u"1/4"_s);
        r.button(u"Command1(1)"_s)->click();
        QCOMPARE(r.pageShown(), u"2/4"_s);
        // Changing page keeps the automatic reading running.
        QVERIFY(r.window->Timer1.isActive());
    }

    void jumpBox_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("left"); // what the box holds afterwards
        // Only a page number from 1 to the page count, written in digits, moves the page. The box
        // is emptied in every case.
        QTest::newRow("empty: nothing") << QString() << u"1/3"_s << QString();
        QTest::newRow("zero") << u"0"_s << u"1/3"_s << QString();
        QTest::newRow("a letter") << u"2a"_s << u"1/3"_s << QString();
        QTest::newRow("above the count") << u"4"_s << u"1/3"_s << QString();
        QTest::newRow("a Chinese numeral") << u"三"_s << u"1/3"_s << QString();
        QTest::newRow("valid") << u"3"_s << u"3/3"_s << QString();
    }
    void jumpBox()
    {
        QFETCH(QString, input);
        Rig r(*this, {lessonOf(300)});
        auto *box = r.child<QLineEdit>(u"Text1"_s);
        box->setText(input);
        // Return in the box and the Command9 button must give the same result, so both are tried
        // with the same input.
        QTest::keyClick(box, Qt::Key_Return);
        QTEST(r.pageShown(), "page");
        QTEST(box->text(), "left");
        box->setText(input);
        r.button(u"Command9"_s)->click();
        QTEST(r.pageShown(), "page");
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("newSet");
        QTest::addColumn<QString>("look"); // "new", "familiar", "current", "read"
        // 床前明 with 前 familiar.
        QTest::newRow("new character") << 0 << 0 << u"前床"_s << u"明"_s << u"familiar"_s;
        QTest::newRow("familiar character") << 0 << 1 << QString() << u"床明前"_s << u"new"_s;
        QTest::newRow("highlighted") << 1 << 0 << u"前"_s << u"床明"_s << u"current"_s;
        QTest::newRow("read") << 2 << 0 << u"前"_s << u"床明"_s << u"read"_s;
    }
    void doubleClick()
    {
        QFETCH(int, ticks);
        QFETCH(int, cell);
        QFETCH(QString, look);
        // The first argument is the familiar set and the second the new set. Opening the lesson
        // then adds 床 and 明 to the new set.
        Rig r(*this, {{u"甲"_s, u"床前明"_s}}, [](RunState &s) { s.records.setSets(u"前"_s, {}); });
        r.tick(ticks);
        QTest::mouseDClick(r.zi(cell), Qt::LeftButton);
        QTEST(r.state.records.familiar(), "familiar");
        QTEST(r.state.records.newCharacters(), "newSet");
        const SettingsRecord &s = r.state.settings;
        const QHash<QString, qint32> colours = {{u"new"_s, s.newCharacterColour},
                                                {u"familiar"_s, s.familiarColour},
                                                {u"current"_s, s.currentColour},
                                                {u"read"_s, s.readColour}};
        QCOMPARE(Rig::colourOf(r.zi(cell)), colourName(colours.value(look)));
    }

    // "对读": each punctuation mark swaps the voice, so the lines alternate; the voice stays
    // swapped after the window has gone.
    void alternateVoicesOnPunctuation()
    {
        // Seven ticks read the seven cells of the first lesson. The two punctuation cells play
        // nothing but swap the voice, so 明月 are in the second voice and 光 is back in the first.
        // The seventh tick also opens the next lesson.
        Rig r(*this, {{u"甲"_s, u"床前，明月。光"_s}, {u"乙"_s, u"床，前"_s}});
        r.tick(7);
        QCOMPARE(r.heard(),
                 (QStringList {u"chuáng"_s, u"qián"_s, u"míng/女"_s, u"yuè/女"_s, u"guāng"_s}));
        QCOMPARE(r.window->lessonIndex(), 1);
        r.tick(3);
        QCOMPARE(r.heard().mid(5), (QStringList {u"chuáng"_s, u"qián/女"_s}));
        // Without "对读" the voice stays as it is.
        r.check(u"Check_2du"_s)->setChecked(false);
        r.button(u"Command7"_s)->click();
        r.tick(3);
        QCOMPARE(r.heard().mid(7), (QStringList {u"chuáng/女"_s, u"qián/女"_s}));
        r.window->close();
        QVERIFY(r.state.femaleVoice);
    }

    void pauseAndResume()
    {
        Rig r(*this, {lessonOf(30)});
        QPushButton *pause = r.button(u"Command3"_s);
        // The button's text toggles between pause and continue, and the sound owner is given up
        // while paused.
        QCOMPARE(pause->text(), u"暂停播放"_s);
        pause->click();
        QCOMPARE(pause->text(), u"继续播放"_s);
        QVERIFY(!r.window->Timer1.isActive());
        QCOMPARE(r.state.soundOwner, SoundOwner::None);
        pause->click();
        QCOMPARE(pause->text(), u"暂停播放"_s);
        QVERIFY(r.window->Timer1.isActive());
        QCOMPARE(r.state.soundOwner, SoundOwner::ReadingAutoPlay);
        // The speed chosen applies from the next tick.
        auto *speed = r.child<QComboBox>(u"Com_sudu"_s);
        // Index 9 is speed 10, so the next interval is 10 × 100 = 1000 ms.
        speed->setCurrentIndex(9);
        Q_EMIT speed->activated(9);
        r.tick();
        QCOMPARE(r.window->Timer1.interval(), 1000);
    }

    // A text spoken while reading (a picture saying its name) holds the reading timer and gives
    // it back afterwards; a tick meanwhile reads nothing.
    void speechHoldsTheReading()
    {
        Rig r(*this, {lessonOf(30)});
        // While speechBusy is set, a tick stops the timer and plays nothing.
        r.state.speechBusy = true;
        r.tick();
        QVERIFY(!r.window->Timer1.isActive());
        QVERIFY(r.heard().isEmpty());
        r.state.speechBusy = false;
        // SpeakText plays one syllable per character, and the timer is restarted only after the
        // last one. QTRY lets the event loop deliver them.
        r.speaker.SpeakText(u"返回主画面"_s);
        QVERIFY(!r.window->Timer1.isActive()); // held while the text is said
        QTRY_COMPARE(r.heard(), (QStringList {u"fǎn"_s, u"huí"_s, u"zhǔ"_s, u"huà"_s, u"miàn"_s}));
        QTRY_VERIFY(r.window->Timer1.isActive());
    }

    void fonts()
    {
        Rig r(*this, {lessonOf(30)});
        // Readings start in Comic Sans MS 12 and characters in 宋体 30.
        QCOMPARE(r.py(7)->font().family(), u"Comic Sans MS"_s);
        QCOMPARE(r.py(7)->font().pointSize(), 12);
        QCOMPARE(r.zi(7)->font().family(), u"宋体"_s);
        QCOMPARE(r.zi(7)->font().pointSize(), 30);
        QStringList pinyin;
        QStringList characters;
        for (int i = 0; i < 3; ++i) {
            // Command4 cycles the reading font through three families. Command5 cycles the
            // character font, with its size, through 楷体_GB2312 34, 黑体 34 and back to 宋体 at 32, not
            // the starting 30.
            r.button(u"Command4"_s)->click();
            pinyin.append(r.py(104)->font().family());
            r.button(u"Command5"_s)->click();
            characters.append(r.zi(0)->font().family()
                              + QString::number(r.zi(0)->font().pointSize()));
        }
        QCOMPARE(pinyin, (QStringList {u"Century Gothic"_s, u"宋体"_s, u"Comic Sans MS"_s}));
        QCOMPARE(characters, (QStringList {u"楷体_GB231234"_s, u"黑体34"_s, u"宋体32"_s}));
        QVERIFY(r.prompter.boxes.isEmpty());

        // A font that does not draw: the message, the settings on the font tab, fonts unchanged.
        r.window->setFontCheck([](const QFont &f) { return f.family() != u"Century Gothic"_s; });
        QSignalSpy settings(r.window.get(), &Frm_yuedu::openSettingsRequested);
        r.button(u"Command4"_s)->click();
        QCOMPARE(r.prompter.texts(),
                 QStringList {
                     u"没有找到其它字体，现在默认为【宋体】！------请到默认设置界面重新设置！"_s});
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings.at(0).at(0).toInt(), 1);
        // After the failed check the reading font stays where it was.
        QCOMPARE(r.py(0)->font().family(), u"Comic Sans MS"_s);
    }

    void sidePanel()
    {
        Rig r(*this, {lessonOf(30)});
        auto *panel = r.child<QFrame>(u"Frame1"_s);
        // The panel appears above its resting place and slides down to y = -8. Timer2 then hides
        // it after 5000 ms.
        QTest::mouseClick(r.child<QLabel>(u"Image1"_s), Qt::LeftButton);
        QVERIFY(r.window->panelShown());
        QVERIFY(panel->isVisible());
        QVERIFY(panel->y() < -8);
        QTRY_COMPARE_WITH_TIMEOUT(panel->y(), -8, 5000);
        QVERIFY(r.window->Timer2.isActive());
        QCOMPARE(r.window->Timer2.interval(), 5000);
        // Restarting Timer2 at 10 ms avoids waiting the full 5 seconds for the panel to hide.
        r.window->Timer2.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 5000);
        QVERIFY(!r.window->panelShown());
        QVERIFY(!r.window->Timer2.isActive());
    }

    void titleDrag()
    {
        Rig r(*this, {lessonOf(30)});
        const QPoint before = r.window->pos();
        QLabel *title = r.child<QLabel>(u"Lab_biaoti"_s);
        // Pressing at (10, 10) and moving to (40, 30) while holding the button should move the
        // window by (30, 20).
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
        // The move event carries the left button as held, as a drag does.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), title->mapToGlobal(QPointF(40, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(title, &move);
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(r.window->pos(), before + QPoint(30, 20));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("saved") << true;
        QTest::newRow("folder gone") << false;
    }
    void closing()
    {
        QFETCH(bool, writable);
        Rig r(*this, {{u"甲"_s, u"床前"_s}});
        if (!writable)
            r.state.userFolder = r.user.filePath(u"gone"_s);
        // The message is built before closing because the failing branch compares the prompter's
        // text with it.
        r.state.saveErrorMessage = RunState::buildSaveErrorMessage();
        QSignalSpy toFull(r.window.get(), &Frm_yuedu::fullScreenDisplayRequested);
        QSignalSpy restore(r.window.get(), &Frm_yuedu::displayRestoreRequested);
        QLabel *full = r.child<QLabel>(u"Image4"_s);
        QLabel *leaveFull = r.child<QLabel>(u"Image5"_s);
        // Image4 asks for full screen and swaps itself for Image5. Image5 asks for the display
        // back and swaps back.
        QTest::mouseClick(full, Qt::LeftButton);
        QCOMPARE(toFull.size(), 1);
        QVERIFY(leaveFull->isVisible() && !full->isVisible());
        QTest::mouseClick(leaveFull, Qt::LeftButton);
        QCOMPARE(restore.size(), 1);
        QVERIFY(full->isVisible() && !leaveFull->isVisible());
        QTest::mouseClick(r.child<QLabel>(u"Image3"_s), Qt::LeftButton);
        // Closing through Image3 stops the timer, gives up the sound and asks once more for the
        // display back.
        QCOMPARE(restore.size(), 2); // leaving gives the display back
        QVERIFY(!r.window->isVisible());
        QVERIFY(!r.window->Timer1.isActive());
        QCOMPARE(r.state.soundOwner, SoundOwner::None);
        QFile file(r.user.filePath(u"生字表.txt"_s));
        if (writable) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The saved record is compared byte for byte, including the CRLF line end.
            QCOMPARE(file.readAll(), QByteArray("$\xb4\xb2\xc7\xb0\r\n"));
            QVERIFY(r.prompter.boxes.isEmpty());
        } else {
            QCOMPARE(r.prompter.texts(), QStringList {r.state.saveErrorMessage});
        }
    }

    // A page of poems a first grader reads, with the program's own tables: every cell shows the
    // reading a teacher would say, and the picture of the page is saved to be looked at.
    void poemPage()
    {
        const QString program = TestPaths::programDir();
        PinyinTable table;
        PolyphonicWords words;
        // The test is skipped when the program's generated tables are missing.
        if (!words.LoadPolyphonicLists(table, program) || !table.LoadPinyinTable(program))
            QSKIP("the program data is not generated (scripts/data.sh)");
        TableLookup<PinyinTable> lookup(table);
        // 静夜思, 春晓, 登鹳雀楼, 咏鹅, 悯农: 121 characters, a full page and a bit.
        const QString poems = u"床前明月光，疑是地上霜。举头望明月，低头思故乡。"
                              u"春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"
                              u"白日依山尽，黄河入海流。欲穷千里目，更上一层楼。"
                              u"鹅，鹅，鹅，曲项向天歌。白毛浮绿水，红掌拨清波。"
                              u"锄禾日当午，汗滴禾下土。谁知盘中餐，粒粒皆辛苦。"_s;
        // Each string is one row of 24 reading labels, each followed by a space. A punctuation
        // cell has an empty reading, which gives the double spaces.
        const QStringList expected = {
            u"chuáng qián míng yuè guāng  yí shì dì shàng shuāng  "
            u"jǔ tóu wàng míng yuè  dī tóu sī gù xiāng  "_s,
            u"chūn mián bù jué xiǎo  chù chù wén tí niǎo  "
            u"yè lái fēng yǔ shēng  huā luò zhī duō shǎo  "_s,
            u"bái rì yī shān jìn  huáng hé rù hǎi liú  "
            u"yù qióng qiān lǐ mù  gèng shàng yī céng lóu  "_s,
            u"é  é  é  qū xiàng xiàng tiān gē  bái máo fú lǜ shuǐ  hóng zhǎng bō qīng bō  "_s,
        };
        RunState state;
        state.settings = SettingsRecord::defaults();
        state.users.append({u"乖宝贝"_s, QString()});
        state.lessons[0] = {u"古诗五首"_s, poems};
        // Five characters start familiar, so they show in the familiar colour on the page.
        state.records.setSets(u"月光明山日"_s, QString());
        ScriptedPrompter prompter;
        FakeSoundOutput output;
        SoundStore store(program, output);
        RunStateSpeech speech(state, lookup);
        Speaker speaker(speech, table, words, store);
        Frm_yuedu window(state, table, words, store, speaker, prompter);
        window.show();
        // Two characters read: the highlight and the read colour show in the picture.
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(&window.Timer1, "timeout", Qt::DirectConnection);
        // The window must be exposed before grab, or the saved picture may be blank.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString shot = QDir::current().filePath(u"frm_yuedu_page.png"_s);
        QVERIFY(window.grab().save(shot));
        qInfo("page picture: %s", qPrintable(shot));
        // And with the side panel out.
        QTest::mouseClick(window.findChild<QLabel *>(u"Image1"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QFrame *>(u"Frame1"_s)->y(), -8, 5000);
        QVERIFY(window.grab().save(QDir::current().filePath(u"frm_yuedu_panel.png"_s)));

        QStringList shown;
        QString line;
        // Rows are cut every 24 cells and once more after cell 100. Only the first four rows, the
        // first four poems, are checked.
        for (int k = 0; k < ReadingPage::kCells; ++k) {
            line += window.findChild<QLabel *>(u"py_xs(%1)"_s.arg(k))->text() + u' ';
            if ((k + 1) % 24 == 0 || k == 100) {
                shown.append(line);
                line.clear();
            }
        }
        qInfo("%s", qPrintable(shown.join(u'|')));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(shown[i], expected[i]);
        // Every recording asked for exists: no warning beep while reading.
        QVERIFY(output.callsOf(u"tone"_s).isEmpty());

        // Paging forth and back lays out the 210 labels twice without a fault.
        window.findChild<QPushButton *>(u"Command1(0)"_s)->click();
        window.findChild<QPushButton *>(u"Command2(0)"_s)->click();
    }
};

QTEST_MAIN(TestFrm_yuedu)
#include "tst_frm_yuedu.moc"
