/*
 * Tests the full-screen desk by logging a user in through Startup, with fakes for every outside
 * service, and then driving the real main window with simulated clicks and pointer moves.
 * initTestCase builds one program folder for all tests; init clears its user folder and resets
 * most doubles and the run state before each test. Each test calls logInFullScreen first, then
 * checks the desk's state machine, button positions and timers. It also checks what the doubles
 * recorded: display mode requests, the media playing, prompter boxes and spoken labels. cleanup
 * permits exit when a main window exists and then destroys the Startup.
 */
#include "app/formmain.h"
#include "app/fullscreendesk.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/startup.h"
#include "core/runstate.h"
#include "doubles/fakeautostart.h"
#include "doubles/fakeclock.h"
#include "doubles/fakedisplaymode.h"
#include "doubles/fakeinstancechannel.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "language/dictionary.h"
#include "speech/assetcontainer.h"
#include "users/frmlogin.h"
#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The full-screen desk in the real main window, reached as a child reaches it: the login's
// "全屏模式". The pictures and tunes are the ones the generator makes; the screen is a double
// that records the modes asked for.
class TestFullScreenDesk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the generated program folder inside m_dir, set once in initTestCase and shared by
    // every test.
    QString m_program;
    std::unique_ptr<QTemporaryDir> m_users;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeAutostart m_autostart;
    FakeInstanceChannel m_channel;
    FakeSoundOutput m_sound;
    FakeDisplayMode m_display;
    FakeRandom m_random {0.25, 0.5, 0.75};
    // Run state handed to Startup by reference; tests set exitAllowed and parentVerified on it
    // directly instead of typing the parent code.
    RunState m_state;
    std::unique_ptr<Startup> m_startup;
    // Every text passed to the desk's speak hook, in order; cleared before each test.
    QStringList m_spoken;

    // Points at the member doubles, which live as long as the test object and so outlive every
    // Startup built from them.
    Services services()
    {
        Services s;
        s.prompter = &m_prompter;
        s.clock = &m_clock;
        s.autostart = &m_autostart;
        s.instances = &m_channel;
        s.sound = &m_sound;
        s.display = &m_display;
        s.random = &m_random;
        return s;
    }

    // Logs "Ann" in with "全屏模式" through the login window; the desk sweeps without pauses
    // and every label it speaks is noted on its way to the speaker.
    formmain *logInFullScreen()
    {
        // A fresh Startup for each login; assigning to the unique_ptr destroys any earlier one
        // first.
        m_startup = std::make_unique<Startup>(m_state, services(), m_program, QString(), 10);
        m_startup->begin();
        // qWaitFor gives up after its default timeout; returning null then makes the caller's
        // QVERIFY(main) fail.
        if (!QTest::qWaitFor([&] { return !m_startup->loginWindow()->overlayShown(); }))
            return nullptr;
        m_startup->loginWindow()->txt_user->setText(u"Ann"_s);
        // Clicking cmdCancel finishes this login; mainWindow() stays null if no main window came
        // of it.
        m_startup->loginWindow()->cmdCancel->click();
        formmain *main = m_startup->mainWindow();
        if (!main)
            return nullptr;
        // Zero pauses make sweeps finish at once; clickOnTheHomePictureBringsTheDesk sets a real
        // pause to time one.
        main->desk()->sweepPauseUs = 0;
        // The original hook is copied into the new lambda, so the real speaker still runs after
        // the text is noted.
        auto speak = main->desk()->hooks.speak;
        main->desk()->hooks.speak = [this, speak](const QString &text) {
            m_spoken.append(text);
            speak(text);
        };
        return main;
    }

    // The centre of an area's rectangle as the desk reports it now, so the point hits the button
    // wherever the sway has moved it.
    static QPoint inside(const FullScreenDesk *desk, int area)
    {
        return desk->areas().rect(area).center();
    }

    // The class of the modal window a click opened, closed again at once.
    static QString clickOpens(QWidget *target, QPoint at)
    {
        QString opened;
        // A modal window runs its own event loop inside mouseClick, so the close is scheduled
        // before the click and fires 300 ms later from within that loop; if nothing modal is open,
        // opened stays empty.
        QTimer::singleShot(300, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        // Waiting 400 ms, longer than the 300 ms timer, means the timer has fired before opened,
        // which it captures by reference, goes out of scope.
        QTest::qWait(400);
        return opened;
    }

    void shoot(QWidget *window, const QString &name)
    {
        // A failing QVERIFY here only leaves this helper; the failure is still recorded against
        // the test.
        QDir().mkpath(TestPaths::shotDir());
        QVERIFY(window->grab().save(TestPaths::shotDir() + u'/' + name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_program = m_dir.filePath(u"program"_s);
        // The generator run with "desk" fills the program folder with the pictures and tunes; any
        // exit code other than 0 fails every test.
        QCOMPARE(QProcess::execute(QStringLiteral(MIROKA_GEN), {u"desk"_s, m_program}), 0);
        // Overwrites the generated xuehanzi.jpg with a single CRLF-terminated line.
        QFile lessons(m_program + u"/xuehanzi.jpg"_s);
        QVERIFY(lessons.open(QIODevice::WriteOnly));
        lessons.write("lesson$text\r\n");
        // A one-character dictionary, so that the main window's load opens it quietly.
        const QString database = m_dir.filePath(u"db.sqlite"_s);
        QVERIFY(Dictionary::write(database, {{u"好"_s, {}}}, {}));
        // The dictionary database is packed into program/ciyu with the default key.
        QVERIFY(AssetContainer::writeContainerFromFile(m_program + u"/ciyu"_s, database,
                                                       AssetContainer::kDefaultKey));
    }

    void init()
    {
        // Emptying user each time keeps files such as 分辨率.txt written by one test out of the next.
        QDir(m_program + u"/user"_s).removeRecursively();
        QDir().mkpath(m_program + u"/user"_s);
        // Only these doubles and the state are reset; the clock, autostart, channel and random
        // doubles carry over between tests.
        m_prompter = ScriptedPrompter();
        m_sound = FakeSoundOutput();
        m_display = FakeDisplayMode();
        m_state = RunState();
        m_spoken.clear();
    }
    void cleanup()
    {
        // Exit is allowed before teardown whenever a main window exists, since several tests leave
        // the exit lock closed.
        if (m_startup && m_startup->mainWindow())
            m_state.exitAllowed = true;
        m_startup.reset();
    }

    void loginWithFullScreenModeOpensTheSwayingHome()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        FullScreenDesk *desk = main->desk();
        QVERIFY(m_state.fullScreen);
        QVERIFY(main->isFullScreen());
        QVERIFY(desk->isVisible());
        QVERIFY(!main->Picture0->isVisible());
        QVERIFY(!desk->Img_OUT->isVisible());
        QCOMPARE(desk->state(), DeskMachine::State::Home);
        QCOMPARE(main->windowTitle(), QString());
        QVERIFY(!main->menuBar()->isVisible());
        QCOMPARE(main->frame()->menu()->M_quan->text(), u"退出全屏"_s);
        // Check_QUCI is off while in full screen; closingScreenTypesTheIntroductionAndAClickLeaves
        // checks it comes back on after leaving.
        QVERIFY(!main->learningArea->Check_QUCI->isChecked());

        // The display went to 800 × 600 with the login's depth and refresh rate.
        QCOMPARE(m_display.requests.size(), 1);
        QCOMPARE(m_display.requests.at(0),
                 (DisplayMode::Mode {800, 600, m_state.displayMode.colourDepth,
                                     m_state.displayMode.refreshRate}));
        QCOMPARE(m_sound.media, QDir(m_program).filePath(u"pic/2.mid"_s));

        // The buttons sway around their home places, a pixel every 100 ms.
        QCOMPARE(desk->Timer0.interval(), 100);
        QVERIFY(desk->Timer0.isActive());
        // QTRY_VERIFY waits until the sway has moved Writing to x 250 or more; it must then be no
        // further than 254.
        QTRY_VERIFY(desk->areas().position(DeskAreas::Writing).x() >= 250);
        QVERIFY(desk->areas().position(DeskAreas::Writing).x() <= 254);
        QCOMPARE(desk->areas().position(DeskAreas::Settings), QPoint(336, 168));

        // Hovering over the button at 336, 168 speaks its name, once while the pointer stays.
        QTest::mouseMove(desk, QPoint(350, 190));
        // Two moves inside the Settings button and one out to 10, 10 still give a single spoken
        // label.
        QTest::mouseMove(desk, QPoint(360, 195));
        QTest::mouseMove(desk, QPoint(10, 10));
        QCOMPARE(m_spoken, QStringList {u"系统设置"_s});
        // The button pictures are on the screen: the sheet's cell, not the sky behind it.
        const QPoint settings = desk->areas().position(DeskAreas::Settings) + QPoint(60, 31);
        QVERIFY(desk->canvas().pixel(settings) != desk->Picture4.pixel(settings));
        shoot(main, u"desk-home.png"_s);
    }

    void clickOnTheHomePictureBringsTheDesk()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        FullScreenDesk *desk = main->desk();
        // 1200 µs pauses make the sweep slow enough to time; it has to take at least 800 ms in
        // all.
        desk->sweepPauseUs = 1200;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(desk, Qt::LeftButton, {}, QPoint(30, 30));
        const qint64 sweep = clock.elapsed();
        QVERIFY2(sweep >= 800, qPrintable(QString::number(sweep))); // the sweep's pauses
        QCOMPARE(desk->state(), DeskMachine::State::Desk);
        // After the sweep, areas 1 to 4 sit in the top row at y 56 and areas 0, 5 and 6 in the
        // bottom row at y 500.
        for (int area : {1, 2, 3, 4})
            QCOMPARE(desk->areas().position(area).y(), 56);
        for (int area : {0, 5, 6})
            QCOMPARE(desk->areas().position(area).y(), 500);
        QVERIFY(main->Picture0->isVisible());
        QCOMPARE(main->Picture0->pos() - desk->pos(), QPoint(168, 133));
        QVERIFY(desk->Img_OUT->isVisible());
        // The exit picture sits under area 4, in the bottom row.
        QCOMPARE(desk->Img_OUT->pos(), QPoint(desk->areas().position(4).x(), 500));
        QVERIFY(m_sound.media.isEmpty()); // the music stopped
        // In the bottom corner, away from the buttons, the canvas shows Picture2.
        QCOMPARE(desk->canvas().pixel(700, 590), desk->Picture2.pixel(700, 590));

        // Outside the buttons the desk switches the sway off and on.
        QTest::mouseClick(desk, Qt::LeftButton, {}, QPoint(20, 300));
        // Each click outside the buttons flips Timer0: the first stops the sway, the second starts
        // it again.
        QVERIFY(!desk->Timer0.isActive());
        QTest::mouseClick(desk, Qt::LeftButton, {}, QPoint(20, 300));
        QVERIFY(desk->Timer0.isActive());
        QTest::qWait(250);
        shoot(main, u"desk-desk.png"_s);
    }

    void buttonsOpenTheirWindowsAndTheParentsAskForTheCode()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        FullScreenDesk *desk = main->desk();
        QCOMPARE(clickOpens(desk, inside(desk, DeskAreas::Writing)), u"frm_lianxi"_s);
        QCOMPARE(clickOpens(desk, inside(desk, DeskAreas::Arithmetic)), u"frm_suanshu"_s);
        // Both windows were opened from the home screen, and closing them leaves the desk at Home.
        QCOMPARE(desk->state(), DeskMachine::State::Home);

        // Without the parent code "增加课文" asks for it and opens nothing.
        m_prompter.inputs = {std::nullopt};
        QCOMPARE(clickOpens(desk, inside(desk, DeskAreas::LessonEditor)), QString());
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes.at(0).kind, u"input"_s);
        QVERIFY(!m_state.parentVerified);
        // With it, the editor opens.
        m_state.parentVerified = true;
        QCOMPARE(clickOpens(desk, inside(desk, DeskAreas::LessonEditor)), u"Di_ziku"_s);
        // With parentVerified already true no further box appears, so the count stays at one.
        QCOMPARE(m_prompter.boxes.size(), 1);
    }

    void exitPictureWithTheLockClosedOffersTheUnlock()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        FullScreenDesk *desk = main->desk();
        QTest::mouseClick(desk, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(!m_state.exitAllowed);
        // A wrong code leaves the lock closed: the desk stays on Desk, swaying, and full screen.
        m_prompter.inputs = {u"wrong"_s};
        QTest::mouseClick(desk->Img_OUT, Qt::LeftButton);
        QCOMPARE(m_prompter.boxes.first().kind, u"input"_s);
        QCOMPARE(desk->state(), DeskMachine::State::Desk);
        QVERIFY(desk->Timer0.isActive());
        QVERIFY(main->Picture0->isVisible());
        QVERIFY(m_state.fullScreen);
    }

    void closingScreenTypesTheIntroductionAndAClickLeaves()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        FullScreenDesk *desk = main->desk();
        QTest::mouseClick(desk, Qt::LeftButton, {}, QPoint(30, 30));
        // With exit already allowed, the exit picture goes straight to the closing screen instead
        // of asking for the code.
        m_state.exitAllowed = true;
        QTest::mouseClick(desk->Img_OUT, Qt::LeftButton);
        QCOMPARE(desk->state(), DeskMachine::State::Closing);
        QCOMPARE(m_sound.media, QDir(m_program).filePath(u"pic/3.mid"_s));
        QVERIFY(!desk->Timer0.isActive());
        QVERIFY(!desk->Img_OUT->isVisible());
        QVERIFY(!main->Picture0->isVisible());
        QCOMPARE(desk->Timer9.interval(), 100);
        // Timer9 types the introduction one character per 100 ms tick; three characters show it
        // has started.
        QTRY_VERIFY(desk->typedCharacters() >= 3);
        // Hovering on the closing screen speaks nothing.
        m_spoken.clear();
        QTest::mouseMove(desk, inside(desk, DeskAreas::Writing));
        QVERIFY(m_spoken.isEmpty());

        // Typed faster here to see the whole page: 16 a row from 500, 150 in yellow.
        desk->Timer9.setInterval(1);
        QTRY_COMPARE(desk->typedCharacters(), FullScreenDesk::introduction().size());
        QTest::qWait(50);
        QVERIFY(!desk->Timer9.isActive());
        shoot(main, u"desk-closing.png"_s);

        // Copied before leaving, because the last display request must restore exactly this mode.
        const DisplayModeRecord record = m_state.displayMode;
        // A right click on the finished closing screen leaves full screen, hides the desk and
        // stops the music.
        QTest::mouseClick(desk, Qt::RightButton, {}, QPoint(100, 100));
        QVERIFY(!m_state.fullScreen);
        QVERIFY(!desk->isVisible());
        QVERIFY(m_sound.media.isEmpty());
        // The normal window returns at 466 × 413, titled with the user's name, with its menu bar
        // and full-screen menu text back.
        QCOMPARE(main->size(), QSize(466, 413));
        QCOMPARE(main->windowTitle(), u"Ann- Miroka"_s);
        QVERIFY(main->menuBar()->isVisible());
        QCOMPARE(main->frame()->menu()->M_quan->text(), u"全屏"_s);
        QVERIFY(main->learningArea->Check_QUCI->isChecked());
        QVERIFY(main->Picture0->isVisible());
        QCOMPARE(main->Picture0->pos(), LearningArea::kHome);
        QCOMPARE(m_display.requests.last(),
                 (DisplayMode::Mode {record.width, record.height, record.colourDepth,
                                     record.refreshRate}));
    }

    // The 425 characters include the four leading spaces; the fifth character is the first
    // non-space.
    void introductionHas425CharactersAfterFourSpaces()
    {
        const QString text = FullScreenDesk::introduction();
        QCOMPARE(text.size(), 425);
        QVERIFY(text.startsWith(u"    小朋友"_s));
        QVERIFY(!text.at(4).isSpace());
        for (const auto &feature : {u"阅读课文", u"写字练习", u"试题训练", u"口诀算术"})
            QVERIFY(text.contains(QString::fromUtf16(feature)));
    }

    void exitButtonAndMenuLeaveWithoutTheClosingScreen()
    {
        formmain *main = logInFullScreen();
        QVERIFY(main);
        QTest::mouseClick(main->desk(), Qt::LeftButton, {}, QPoint(30, 30));
        main->M_lock_Click(); // the lock offers the code ...
        m_state.exitAllowed = true; // ... and a parent opened it
        // Leaving through the exit button skips the closing screen, so the desk's state afterwards
        // is still Desk.
        main->learningArea->MyBut_exit->setText(u"退 出"_s);
        main->learningArea->MyBut_exit->click();
        QVERIFY(!m_state.fullScreen);
        QCOMPARE(main->desk()->state(), DeskMachine::State::Desk);
        QCOMPARE(main->size(), QSize(466, 413));

        // M_quan in the normal window enters again; the second entry starts at home.
        main->frame()->menu()->M_quan->trigger();
        QVERIFY(m_state.fullScreen);
        // Entering again from the menu resets the desk to Home rather than the Desk it was left
        // on.
        QCOMPARE(main->desk()->state(), DeskMachine::State::Home);
        // Calling EnterFullScreen while already in full screen leaves the sway running.
        main->EnterFullScreen(); // a second entry while on the desk changes nothing visible
        QVERIFY(main->desk()->Timer0.isActive());
    }

    void refusedDisplayChangeShowsTheBoxAndTheDeskGoesOn()
    {
        // The display double refuses the mode change; the login still succeeds with one error box
        // naming 800×600, and the desk still shows and sways.
        m_display.refuse = true;
        formmain *main = logInFullScreen();
        QVERIFY(main);
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes.at(0).title, u"设置分辨率时出错!--请手动还原分辨率"_s);
        QVERIFY(m_prompter.boxes.at(0).text.contains(u"分辨率：800×600  颜色："_s));
        QVERIFY(main->desk()->isVisible());
        QVERIFY(main->desk()->Timer0.isActive());
    }

    // A run that ended on the desk left the screen at 800 pixels: the next login restores the
    // mode of the file, and the end of the run (a signal's EndRun here) restores it again.
    void narrowScreenAtLoginRestoresTheFilesModeAndTheEndRestoresIt()
    {
        QFile file(m_program + u"/user/分辨率.txt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1280#1024#32#60\r\n");
        file.close();
        // The file is written before the check, and the restore path is only tested on a screen at
        // most 800 pixels wide.
        if (QGuiApplication::primaryScreen()->geometry().width() > 800)
            QSKIP("the test screen is wider than 800 pixels");
        formmain *main = logInFullScreen();
        QVERIFY(main);
        // Two requests: first the file's 1280 × 1024 mode, then 800 × 600 keeping the file's depth
        // of 32 and rate of 60.
        QCOMPARE(m_display.requests.size(), 2);
        const DisplayMode::Mode file1280 {1280, 1024, 32, 60};
        QCOMPARE(m_display.requests.at(0), file1280);
        QCOMPARE(m_display.requests.at(1), (DisplayMode::Mode {800, 600, 32, 60}));
        // EndRun marks the run as shutting down and requests the file's mode once more.
        m_startup->EndRun();
        QVERIFY(m_state.shuttingDown);
        QCOMPARE(m_display.requests.last(), file1280);
    }
};

// QTEST_MAIN supplies main() with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestFullScreenDesk)
#include "tst_fullscreendesk.moc"
