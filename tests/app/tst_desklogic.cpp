/*
 * Tests the desk's rules without a window. DeskMachine turns presses and the exit picture into an
 * Action and a next State among Home, Desk and Closing. DeskAreas sways seven hot areas, lines
 * them up for the desk and hit-tests them. DisplayModeFile reads the last line of user/分辨率.txt to
 * decide whether a display mode is created, restored, deleted, ignored or left unread.
 * DisplaySwitch refuses modes smaller than 640 × 480 and reports the refusal in an error box.
 */
#include "app/deskareas.h"
#include "app/deskmachine.h"
#include "app/displaymodefile.h"
#include "app/displayswitch.h"
#include "doubles/fakedisplaymode.h"
#include "doubles/hostilefiles.h"
#include "doubles/scriptedprompter.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets QTest data columns and QFETCH carry these enum types.
Q_DECLARE_METATYPE(DeskMachine::State)
Q_DECLARE_METATYPE(DeskMachine::Action)
Q_DECLARE_METATYPE(DisplayModeFile::Outcome)

// The desk's rules without a window: the states, the sway, the hot areas, and the display-mode
// file that repairs the screen after a run that ended on the desk.
class TestDeskLogic : public QObject
{
    Q_OBJECT

    static DeskMachine machineIn(DeskMachine::State state)
    {
        // Reaches each state only through public calls: entered() gives Home, a left press outside
        // every area moves to Desk, and the exit picture with the lock open moves on to Closing.
        DeskMachine machine;
        machine.entered();
        if (state != DeskMachine::State::Home)
            machine.press(true, -1, false); // to the desk
        if (state == DeskMachine::State::Closing)
            machine.exitPicture(true);
        return machine;
    }

private Q_SLOTS:
    void pressesAndTheExitPicture_data()
    {
        using S = DeskMachine::State;
        using A = DeskMachine::Action;
        QTest::addColumn<S>("from");
        QTest::addColumn<QString>("event");
        QTest::addColumn<A>("action");
        QTest::addColumn<S>("to");
        // event: "left N" / "right N" is a press over area N (-1 outside), "left N parent" with
        // the parent code given; "exit open" / "exit closed" the exit picture with the lock so.
        QTest::newRow("home, outside") << S::Home << u"left -1"_s << A::DeskTransition << S::Desk;
        // Area 2 opens its window at once and the machine stays Home.
        QTest::newRow("home, writing") << S::Home << u"left 2"_s << A::OpenWindow << S::Home;
        // Area 0 without the parent code only asks for it; with the code, the next row opens the
        // window.
        QTest::newRow("home, settings without code")
            << S::Home << u"left 0"_s << A::AskParent << S::Home;
        QTest::newRow("home, settings with code")
            << S::Home << u"left 0 parent"_s << A::OpenWindow << S::Home;
        // At home a right press does nothing, even outside the areas.
        QTest::newRow("home, right button") << S::Home << u"right -1"_s << A::None << S::Home;
        // At the desk a press outside the areas toggles the sway instead of moving on.
        QTest::newRow("desk, outside") << S::Desk << u"left -1"_s << A::ToggleSway << S::Desk;
        QTest::newRow("desk, lessons without code")
            << S::Desk << u"left 5"_s << A::AskParent << S::Desk;
        QTest::newRow("desk, polyphonic with code")
            << S::Desk << u"left 6 parent"_s << A::OpenWindow << S::Desk;
        QTest::newRow("desk, arithmetic") << S::Desk << u"left 4"_s << A::OpenWindow << S::Desk;
        QTest::newRow("desk, exit, lock open")
            << S::Desk << u"exit open"_s << A::StartClosing << S::Closing;
        // With the lock closed the exit picture is ignored.
        QTest::newRow("desk, exit, lock closed")
            << S::Desk << u"exit closed"_s << A::None << S::Desk;
        // While closing, a press of either button ends the closing and goes back to Desk.
        QTest::newRow("closing, left") << S::Closing << u"left -1"_s << A::EndClosing << S::Desk;
        QTest::newRow("closing, right") << S::Closing << u"right -1"_s << A::EndClosing << S::Desk;
        // A second exit picture while closing changes nothing.
        QTest::newRow("closing, exit again")
            << S::Closing << u"exit open"_s << A::None << S::Closing;
    }
    void pressesAndTheExitPicture()
    {
        QFETCH(DeskMachine::State, from);
        QFETCH(QString, event);
        QFETCH(DeskMachine::Action, action);
        QFETCH(DeskMachine::State, to);
        DeskMachine machine = machineIn(from);
        QCOMPARE(machine.state(), from);
        // Rows name their event as words: "exit" plus open or closed, or a button, an area number
        // and an optional "parent".
        const QStringList words = event.split(u' ');
        DeskMachine::Action done;
        if (words[0] == u"exit")
            done = machine.exitPicture(words[1] == u"open");
        else
            done = machine.press(words[0] == u"left", words[1].toInt(),
                                 words.size() > 2 && words[2] == u"parent");
        QCOMPARE(done, action);
        QCOMPARE(machine.state(), to);
        // Labels are expected to be spoken in every state except Closing.
        QCOMPARE(machine.speaksLabels(), to != DeskMachine::State::Closing);
    }

    void enteringAndLeaving()
    {
        DeskMachine machine;
        QCOMPARE(machine.state(), DeskMachine::State::Home); // before the first entry
        machine.entered();
        machine.left();
        // Leaving makes the desk the state to be shown until the next entered().
        QCOMPARE(machine.state(), DeskMachine::State::Desk); // after an exit
        machine.entered();
        QCOMPARE(machine.state(), DeskMachine::State::Home);
    }

    // Area 2 turns back past 243 and 253: its x stays within 242 … 254, the others move by the
    // same amount in their own directions, and area 0 stays put.
    void swayStaysWithinItsBounds()
    {
        // Area 2 starts at x 248 moving +1 per sway; 200 ticks cover several full swings of 24
        // ticks each.
        DeskAreas areas;
        int lowest = 1000, highest = 0;
        QList<int> turns;
        for (int tick = 0; tick < 200; ++tick) {
            const int before = areas.direction();
            areas.sway();
            const int x = areas.position(DeskAreas::Writing).x();
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            // A turn is recorded at the x reached by the sway that flips the direction.
            if (areas.direction() != before)
                turns.append(x);
            // Reading, Quiz and the polyphonic editor move against area 2, Arithmetic and the
            // lesson editor move with it, and Settings never moves.
            const int moved = x - 248;
            QCOMPARE(areas.position(DeskAreas::Reading).x(), 88 - moved);
            QCOMPARE(areas.position(DeskAreas::Quiz).x(), 424 - moved);
            QCOMPARE(areas.position(DeskAreas::Arithmetic).x(), 584 + moved);
            QCOMPARE(areas.position(DeskAreas::LessonEditor).x(), 184 + moved);
            QCOMPARE(areas.position(DeskAreas::PolyphonicEditor).x(), 496 - moved);
            QCOMPARE(areas.position(DeskAreas::Settings), QPoint(336, 168));
        }
        QCOMPARE(lowest, 242);
        QCOMPARE(highest, 254);
        // From 248 the sixth sway reaches 254 and turns; twelve more reach 242 and turn; twelve
        // after that are back at 254.
        QCOMPARE(turns.mid(0, 3), (QList<int> {254, 242, 254}));
    }

    void hitTestingAtTheHomePositions_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("label");
        // Settings spans x 336 to 456 and y 168 to 228: both x edges and the bottom edge count as
        // outside, so 336 and 456 miss while 337 and 455 hit.
        QTest::newRow("settings, inside") << QPoint(337, 169) << 0 << u"系统设置"_s;
        QTest::newRow("settings, its left edge") << QPoint(336, 200) << -1 << QString();
        QTest::newRow("settings, its right edge") << QPoint(456, 200) << -1 << QString();
        QTest::newRow("settings, last inside") << QPoint(455, 227) << 0 << u"系统设置"_s;
        QTest::newRow("settings, its bottom edge") << QPoint(400, 228) << -1 << QString();
        QTest::newRow("reading") << QPoint(100, 350) << 1 << u"阅读课文"_s;
        QTest::newRow("writing") << QPoint(300, 380) << 2 << u"写字练习"_s;
        QTest::newRow("quiz") << QPoint(500, 340) << 3 << u"试题训练"_s;
        QTest::newRow("arithmetic") << QPoint(700, 390) << 4 << u"口诀算术"_s;
        QTest::newRow("lessons") << QPoint(200, 230) << 5 << u"增加课文"_s;
        QTest::newRow("polyphonic") << QPoint(600, 280) << 6 << u"增加多音字"_s;
        // Settings (336 … 456, 168 … 228) and the lessons button (184 … 304, 224 … 284) meet
        // at no point; between buttons nothing is found.
        QTest::newRow("between") << QPoint(320, 300) << -1 << QString();
        // A miss gives -1, and label(-1) is an empty string.
        QTest::newRow("sky") << QPoint(10, 10) << -1 << QString();
    }
    void hitTestingAtTheHomePositions()
    {
        QFETCH(QPoint, point);
        QFETCH(int, area);
        QFETCH(QString, label);
        DeskAreas areas;
        QCOMPARE(areas.areaAt(point), area);
        QCOMPARE(DeskAreas::label(area), label);
    }

    // At the desk transition the activities keep their x and line up at y 56, the parent's
    // buttons copy the x of 2, 1 and 3 at y 500, the exit picture goes under the arithmetic.
    void deskLineUpKeepsTheSwayOfThatMoment()
    {
        // Three sways of +1 move area 2 from 248 to 251.
        DeskAreas areas;
        for (int i = 0; i < 3; ++i)
            areas.sway(); // area 2 at 251
        areas.moveToDesk();
        // Each activity's home x shifted by 3 the way it sways: 88 − 3 = 85, 424 − 3 = 421, 584 +
        // 3 = 587.
        QCOMPARE(areas.position(DeskAreas::Reading), QPoint(85, 56));
        QCOMPARE(areas.position(DeskAreas::Writing), QPoint(251, 56));
        QCOMPARE(areas.position(DeskAreas::Quiz), QPoint(421, 56));
        QCOMPARE(areas.position(DeskAreas::Arithmetic), QPoint(587, 56));
        // Settings and the two editors copy the desk x of areas 2, 1 and 3, and the exit picture
        // takes 4's x, all at y 500.
        QCOMPARE(areas.position(DeskAreas::Settings), QPoint(251, 500));
        QCOMPARE(areas.position(DeskAreas::LessonEditor), QPoint(85, 500));
        QCOMPARE(areas.position(DeskAreas::PolyphonicEditor), QPoint(421, 500));
        QCOMPARE(areas.exitPosition(), QPoint(587, 500));
        // Hit-testing follows the moved areas: a point 49 right of and 24 below the writing area's
        // new corner lands in it.
        QCOMPARE(areas.areaAt({300, 80}), int(DeskAreas::Writing));
        QCOMPARE(areas.areaAt({300, 520}), int(DeskAreas::Settings));
        // setHome puts area 2 back at (248, 336) and resets the direction to +1.
        areas.setHome();
        QCOMPARE(areas.position(DeskAreas::Writing), QPoint(248, 336));
        QCOMPARE(areas.direction(), 1);
    }

    void displayModeFileRules_data()
    {
        QTest::addColumn<QByteArray>("file"); // "-" for no file
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<DisplayModeFile::Outcome>("outcome");
        QTest::addColumn<QString>("record"); // the record afterwards
        QTest::addColumn<QByteArray>("fileAfter"); // "-" for no file
        using O = DisplayModeFile::Outcome;
        // The file's form: width, height, colour depth and refresh, split by '#' and ended by CR
        // LF.
        const QByteArray wide = "1280#1024#32#60\r\n";
        // With no file, the current mode is written as one CR LF-ended line, whatever the screen
        // width.
        QTest::newRow("no file: the login's mode is written")
            << QByteArray("-") << 1024 << O::Created << u"1024#768#24#60"_s
            << QByteArray("1024#768#24#60\r\n");
        QTest::newRow("no file on a narrow screen")
            << QByteArray("-") << 800 << O::Created << u"800#768#24#60"_s
            << QByteArray("800#768#24#60\r\n");
        // A width of 1024 counts as wide and leaves both the file and the mode untouched; 800 and
        // 640 count as narrow.
        QTest::newRow("wide screen: nothing to repair")
            << wide << 1024 << O::WideScreen << u"1024#768#24#60"_s << wide;
        QTest::newRow("narrow screen: the file's mode")
            << wide << 800 << O::Restore << u"1280#1024#32#60"_s << wide;
        // Only the last line is read, and it needs no line ending.
        QTest::newRow("the last line counts")
            << QByteArray("1#2#3#4\r\n1280#1024#32#60") << 640 << O::Restore << u"1280#1024#32#60"_s
            << QByteArray("1#2#3#4\r\n1280#1024#32#60");
        // Spaces around the line are trimmed before parsing, and the file itself is kept as it
        // was.
        QTest::newRow("spaces around the line")
            << QByteArray("  1280#1024#32#75  \r\n") << 800 << O::Restore << u"1280#1024#32#75"_s
            << QByteArray("  1280#1024#32#75  \r\n");
        // The trailing CR LF leaves an empty last line, so the file is deleted even though its
        // first line is valid.
        QTest::newRow("empty last line: deleted")
            << QByteArray("1280#1024#32#60\r\n\r\n") << 800 << O::Deleted << u"800#768#24#60"_s
            << QByteArray("-");
        QTest::newRow("empty file: deleted")
            << QByteArray("") << 800 << O::Deleted << u"800#768#24#60"_s << QByteArray("-");
        // Lines with the wrong number of fields or fields that are not numbers are ignored: the
        // mode stays the screen's and the file stays as it was.
        QTest::newRow("three fields") << QByteArray("1280#1024#32\r\n") << 800 << O::Ignored
                                      << u"800#768#24#60"_s << QByteArray("1280#1024#32\r\n");
        QTest::newRow("five fields") << QByteArray("1280#1024#32#60#1\r\n") << 800 << O::Ignored
                                     << u"800#768#24#60"_s << QByteArray("1280#1024#32#60#1\r\n");
        QTest::newRow("not numbers") << QByteArray("wide#tall#32#60\r\n") << 800 << O::Ignored
                                     << u"800#768#24#60"_s << QByteArray("wide#tall#32#60\r\n");
    }
    void displayModeFileRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, screenWidth);
        QFETCH(DisplayModeFile::Outcome, outcome);
        QFETCH(QString, record);
        QFETCH(QByteArray, fileAfter);
        QTemporaryDir dir;
        const QString path = DisplayModeFile::path(dir.path());
        QCOMPARE(path, dir.filePath(u"user/分辨率.txt"_s));
        // "-" rows write nothing and make no user folder, so the Created rows also need
        // ApplyDisplayModeFile to make that folder.
        if (file != "-") {
            QDir().mkpath(dir.filePath(u"user"_s));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        // The mode is passed in to be replaced: the Restore rows expect it back holding the file's
        // values.
        DisplayModeRecord mode {screenWidth, 768, 24, 60};
        QCOMPARE(DisplayModeFile::ApplyDisplayModeFile(dir.path(), mode), outcome);
        QCOMPARE(DisplayModeFile::lineOf(mode), record);
        QFile after(path);
        if (fileAfter == "-") {
            QVERIFY(!after.exists());
        } else {
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), fileAfter);
        }
    }

    // A file that cannot be read may hold the first login's mode: it is kept, and nothing is
    // restored from it.
    void unreadableDisplayModeFileIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << u"mode000"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a named pipe") << u"pipe"_s;
    }
    void unreadableDisplayModeFileIsKept()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = DisplayModeFile::path(dir.path());
        QVERIFY(QDir().mkpath(dir.filePath(u"user"_s)));
        if (kind == u"mode000") {
            // A user who can still read mode-000 files makes this case meaningless, so it is
            // skipped.
            if (!HostileFiles::unreadableFilesStopUs())
                QSKIP("this user reads files of mode 000");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1280#1024#32#60\r\n");
            f.close();
            // An empty permission set removes read and write for everyone.
            QVERIFY(QFile::setPermissions(path, {}));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(HostileFiles::makePipe(path));
        }
        DisplayModeRecord mode {800, 600, 24, 60};
        // An unreadable file leaves the mode as it was and stays in place.
        QCOMPARE(DisplayModeFile::ApplyDisplayModeFile(dir.path(), mode),
                 DisplayModeFile::Outcome::Unreadable);
        QCOMPARE(DisplayModeFile::lineOf(mode), u"800#600#24#60"_s);
        QVERIFY(QFileInfo::exists(path));
        if (kind == u"mode000") {
            // Read and write are given back to the owner so the kept bytes can be compared
            // unchanged.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(HostileFiles::bytesOf(path), QByteArray("1280#1024#32#60\r\n"));
        }
    }

    // A mode too small for the program's windows is never set: the failure box tells the parent.
    void tooSmallModesAreRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("set");
        // Each side is checked on its own: 639 × 480 and 640 × 479 are both refused, while 640 ×
        // 480 is set.
        QTest::newRow("320 x 200") << 320 << 200 << false;
        QTest::newRow("640 x 479") << 640 << 479 << false;
        QTest::newRow("639 x 480") << 639 << 480 << false;
        QTest::newRow("640 x 480") << 640 << 480 << true;
        QTest::newRow("1280 x 1024") << 1280 << 1024 << true;
    }
    void tooSmallModesAreRefused()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, set);
        FakeDisplayMode display;
        ScriptedPrompter prompter;
        const DisplayModeRecord wanted {width, height, 24, 60};
        QCOMPARE(DisplaySwitch::RestoreDisplay(&display, &prompter, wanted), set);
        // A mode that is set makes one request and shows no box; a refused one makes no request
        // and shows exactly one error box.
        QCOMPARE(display.requests.size(), set ? 1 : 0);
        QCOMPARE(prompter.boxes.size(), set ? 0 : 1);
        if (!set) {
            QCOMPARE(prompter.boxes[0].text, DisplaySwitch::failedText(wanted));
            QCOMPARE(prompter.boxes[0].title, QString::fromUtf16(DisplaySwitch::kFailedTitle));
            QCOMPARE(prompter.boxes[0].icon, Prompter::Icon::Error);
        }
    }

    void failureBoxNamesTheRequestedMode()
    {
        // The text names the requested width × height, the colour depth in bits and the refresh
        // rate.
        QCOMPARE(
            DisplaySwitch::failedText({800, 600, 32, 60}),
            u"很抱歉！不能自动还原分辨率，请重新运行本程序可以恢复！\r\n分辨率：800×600  颜色：32位 刷新率：60"_s);
        QCOMPARE(QString::fromUtf16(DisplaySwitch::kFailedTitle),
                 u"设置分辨率时出错!--请手动还原分辨率"_s);
    }
};

QTEST_GUILESS_MAIN(TestDeskLogic)
#include "tst_desklogic.moc"
