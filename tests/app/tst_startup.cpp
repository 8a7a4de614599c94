/*
 * Drives start-up from the command-line switch to a loaded main window, with the prompter, clock,
 * autostart store and instance channel replaced by test doubles that the test owns. Each test gets
 * a fresh temporary program folder holding a lesson template and a one-character dictionary
 * container. init also resets every double and the shared RunState, so nothing carries over from
 * one test to the next. The Startup cases call begin() and then wait for the login window to close
 * or the main window to appear; the formmain cases build the window directly and call load().
 * Message boxes are observed through the prompter's recorded boxes, and autostart writes through
 * the fake's counter.
 */
#include "app/completelogin.h"
#include "app/formmain.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/startup.h"
#include "app/trayicon.h"
#include "core/runstate.h"
#include "doubles/fakeautostart.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeinstancechannel.h"
#include "doubles/scriptedprompter.h"
#include "language/dictionary.h"
#include "settings/usersettings.h"
#include "speech/assetcontainer.h"
#include "text/gbk.h"
#include "users/frmlogin.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Counts the paint events that reach the watched widget without stopping them, so a test can tell
// whether the login was painted before loginShown fired.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds one for a paint event and zero for anything else.
        count += event->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

// Lets Startup::Switch be used as a QTest data column.
Q_DECLARE_METATYPE(Startup::Switch)

class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeAutostart m_autostart;
    FakeInstanceChannel m_channel;
    RunState m_state;

    // Built from the member doubles, so every object made from it points at the same fakes the
    // test inspects afterwards.
    Services services() { return {&m_prompter, &m_clock, &m_autostart, &m_channel}; }

    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        // Returns an empty array when the file cannot be opened, so a missing file never matches
        // non-empty expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        // Creates the parent folders first, so files inside user subfolders can be written
        // directly.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QString user(const QString &rest) const { return m_program + u"/user/"_s + rest; }
    QString ownCommand() const
    {
        // The autostart command this test binary would register for itself with -k; the autostart
        // checks compare against it.
        return Autostart::commandFor(QCoreApplication::applicationFilePath(), u"-k"_s);
    }

    // A one-character database in its container, so the main window's load opens it quietly.
    void writeDictionary()
    {
        // Written to a temporary database and then wrapped into the ciyu container in the program
        // folder, which the main window's load opens.
        const QString database = m_dir->filePath(u"db.sqlite"_s);
        QVERIFY(Dictionary::write(database, {{u"好"_s, {}}}, {}));
        QVERIFY(AssetContainer::writeContainerFromFile(m_program + u"/ciyu"_s, database,
                                                       AssetContainer::kDefaultKey));
    }

private Q_SLOTS:
    void init()
    {
        // A fresh temporary folder for every test, so files written by one test never reach the
        // next.
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(u"program"_s);
        // Lesson template that login copies into a new user's folder as hanzi.txt, as the
        // completion and hidden-start tests check.
        put(m_program + u"/xuehanzi.jpg"_s, "lesson$text\r\n");
        writeDictionary();
        // The doubles and the run state are members that live for the whole test object, so they
        // are reset by assignment.
        m_prompter = ScriptedPrompter();
        m_autostart = FakeAutostart();
        m_channel = FakeInstanceChannel();
        m_state = RunState();
    }

    void programTitleAndVersion()
    {
        QCOMPARE(RunState::programTitle(), u"Miroka"_s);
        QCOMPARE(RunState::version(), u"2.1.652"_s);
        // Topic of the single-instance channel; the login test expects TOend to be sent on it.
        QCOMPARE(formmain::instanceTopic(), u"Miroka|formmain"_s);
    }

    void saveErrorMessageHasSevenLines()
    {
        // Lines are split on carriage returns alone.
        const QStringList lines = RunState::buildSaveErrorMessage().split(u'\r');
        QCOMPARE(lines.size(), 7);
        // A blank line is a star, sixty spaces and another star.
        const QString blank = u"*"_s + QString(60, u' ') + u"*"_s;
        QCOMPARE(lines[0], u"*******************【注意：VISTA、win7系统】******************"_s);
        QCOMPARE(lines[1], blank);
        QCOMPARE(lines[2], u"*【★请关闭此程序，鼠标右键点击[ Miroka]的图标 】*"_s);
        QCOMPARE(lines[3], blank);
        QCOMPARE(lines[4], u"*【★选择-属性-兼容性，选兼容XP 和 选择“以管理员身份运行”】*"_s);
        QCOMPARE(lines[5], blank);
        QCOMPARE(lines[6], u"*=======================文件存盘出错=========================*"_s);
    }

    void switchesAreComparedExactly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Startup::Switch>("expected");
        const QString exe = u"miroka"_s;
        QTest::newRow("none") << QStringList {exe} << Startup::Switch::None;
        QTest::newRow("/h") << QStringList {exe, u"/h"_s} << Startup::Switch::Hidden;
        QTest::newRow("-k") << QStringList {exe, u"-k"_s} << Startup::Switch::AutoLogin;
        // Only an exact lowercase /h or -k after the program name selects a switch; a change of
        // case, a trailing space or an extra word all fall back to None.
        QTest::newRow("/H") << QStringList {exe, u"/H"_s} << Startup::Switch::None;
        QTest::newRow("-K") << QStringList {exe, u"-K"_s} << Startup::Switch::None;
        QTest::newRow("trailing space") << QStringList {exe, u"-k "_s} << Startup::Switch::None;
        QTest::newRow("two words") << QStringList {exe, u"-k"_s, u"x"_s} << Startup::Switch::None;
        QTest::newRow("other") << QStringList {exe, u"--help"_s} << Startup::Switch::None;
    }
    void switchesAreComparedExactly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Startup::Switch, expected);
        // argumentString joins the arguments first, and switchOf then judges that single string.
        QCOMPARE(Startup::switchOf(Startup::argumentString(arguments)), expected);
    }

    void autostartIsWrittenOnlyWhenNeeded_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("writes");
        // The entry is rewritten when it is absent, unreadable or pointing at another executable,
        // and left alone only when it already holds this binary's own command.
        QTest::newRow("no entry") << false << QString() << 1;
        QTest::newRow("read fails") << true << QString() << 1;
        QTest::newRow("other folder") << false << u"\"/elsewhere/miroka\" -k"_s << 1;
        QTest::newRow("already ours") << false << u"own"_s << 0;
    }
    void autostartIsWrittenOnlyWhenNeeded()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, stored);
        QFETCH(int, writes);
        m_autostart.readFails = readFails;
        // "own" is a marker, replaced here by this binary's own command, which the data table
        // cannot compute.
        if (stored == u"own")
            m_autostart.entry = ownCommand();
        else if (!stored.isEmpty())
            m_autostart.entry = stored;
        LoginCompletion::ensureAutostart(m_autostart, QCoreApplication::applicationFilePath());
        QCOMPARE(m_autostart.writes, writes);
        m_autostart.readFails = false;
        // In every row the entry ends up holding this binary's command, whether it was written now
        // or was already there.
        QCOMPARE(m_autostart.read(), ownCommand());
    }

    void completionStepsForANewAndAKnownUser()
    {
        m_state.users.append({u"Tom"_s, {}});
        m_state.userFolder = user(u"Tom"_s);
        QDir().mkpath(m_state.userFolder);
        // First pass, with no settings file yet: the entry is written once, the lesson template is
        // copied and the display mode is taken from the primary screen.
        LoginCompletion::prepare(m_state, &m_autostart, m_program,
                                 QCoreApplication::applicationFilePath(),
                                 QGuiApplication::primaryScreen());
        QCOMPARE(m_autostart.writes, 1);
        QCOMPARE(bytesOf(user(u"Tom/hanzi.txt"_s)), QByteArray("lesson$text\r\n"));
        const QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(m_state.displayMode.width, screen->geometry().width());
        // The depth is stored as qint16, hence the cast.
        QCOMPARE(m_state.displayMode.colourDepth, qint16(screen->depth()));

        // A user with a settings file keeps the entry as it is (it may have been switched off),
        // and a lesson library of his own is never replaced.
        m_autostart = FakeAutostart();
        put(user(u"Tom/Tom.dat"_s), "x");
        put(user(u"Tom/hanzi.txt"_s), "mine");
        // The second pass gets a null screen; only the autostart and lesson checks follow it.
        LoginCompletion::prepare(m_state, &m_autostart, m_program,
                                 QCoreApplication::applicationFilePath(), nullptr);
        QCOMPARE(m_autostart.writes, 0);
        QCOMPARE(bytesOf(user(u"Tom/hanzi.txt"_s)), QByteArray("mine"));
    }

    void hiddenStartCreatesTheDefaultUser()
    {
        Startup startup(m_state, services(), m_program, u"/h"_s, 10);
        startup.begin();
        QVERIFY(!startup.loginWindow()->isVisible());
        QTRY_VERIFY(startup.mainWindow());
        // With no users stored, a default user is written to user.ini in GBK with a trailing dash
        // and CRLF, and gets the lesson template.
        QCOMPARE(bytesOf(user(u"user.ini"_s)), Gbk::encode(u"乖宝贝-") + "\r\n");
        QCOMPARE(bytesOf(user(u"乖宝贝/hanzi.txt"_s)), QByteArray("lesson$text\r\n"));
        // Hidden only where a tray icon can bring the window back.
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        QCOMPARE(startup.mainWindow()->startsHidden(), tray);
        QCOMPARE(startup.mainWindow()->isVisible(), !tray);
        QCOMPARE(startup.mainWindow()->windowTitle(), u"乖宝贝- Miroka"_s);
        // The login window goes away asynchronously, hence the retrying check.
        QTRY_VERIFY(!startup.loginWindow());
        QCOMPARE(m_autostart.read(), ownCommand());
    }

    void autoLoginSkipsThePassword()
    {
        // Two stored users, the first with a password after the dash, which -k skips.
        put(user(u"user.ini"_s), "Tom-secret\r\nAnn-\r\n");
        Startup startup(m_state, services(), m_program, u"-k"_s, 10);
        startup.begin();
        QVERIFY(!startup.loginWindow()->isVisible());
        QTRY_VERIFY(startup.mainWindow());
        // No box at all: the password is never asked for.
        QVERIFY(m_prompter.boxes.isEmpty());
        // The first user in the file is the one chosen.
        QCOMPARE(m_state.currentUser, qint16(0));
        QCOMPARE(startup.mainWindow()->windowTitle(), u"Tom- Miroka"_s);
        QVERIFY(startup.mainWindow()->isVisible());
        // user.ini is left unchanged, byte for byte.
        QCOMPARE(bytesOf(user(u"user.ini"_s)), QByteArray("Tom-secret\r\nAnn-\r\n"));
    }

    void autoLoginWithoutUsersWaitsAtTheLogin()
    {
        // -k with no user.ini: nothing is created, and the visible login waits for input.
        Startup startup(m_state, services(), m_program, u"-k"_s, 10);
        startup.begin();
        QTRY_VERIFY(startup.loginWindow()->isVisible());
        QVERIFY(!startup.mainWindow());
        QVERIFY(!QFileInfo::exists(user(u"user.ini"_s)));
    }

    void autoLoginRefusesAnUnsafeStoredName()
    {
        // A stored name of .. is refused: one box is shown, autostart is not written and the login
        // stays up.
        put(user(u"user.ini"_s), "..-\r\n");
        Startup startup(m_state, services(), m_program, u"/h"_s, 10);
        startup.begin();
        QTRY_VERIFY(startup.loginWindow()->isVisible());
        QVERIFY(!startup.mainWindow());
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_autostart.writes, 0);
    }

    void capitalSwitchIsAnOrdinaryStart()
    {
        put(user(u"user.ini"_s), "Tom-\r\n");
        // /H is not the hidden switch, so the login shows and stays open; the 30 ms wait gives any
        // unwanted login time to appear.
        Startup startup(m_state, services(), m_program, u"/H"_s, 10);
        startup.begin();
        QVERIFY(startup.loginWindow()->isVisible());
        QTRY_VERIFY(!startup.loginWindow()->overlayShown());
        QTest::qWait(30);
        QVERIFY(!startup.mainWindow());
    }

    // The sound starts on this signal: only once the login window is on the screen, or, for a
    // start hidden by a switch, once the login has loaded.
    void loginShownComesAfterTheFirstPaint_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("shown") << QString();
        QTest::newRow("hidden, -k") << u"-k"_s;
    }
    void loginShownComesAfterTheFirstPaint()
    {
        QFETCH(QString, argument);
        Startup startup(m_state, services(), m_program, argument, 10000);
        QSignalSpy shown(&startup, &Startup::loginShown);
        startup.begin();
        PaintCounter paints;
        // The filter is installed after begin(), so earlier paints are not counted; for the shown
        // row at least one paint must still come before the signal.
        startup.loginWindow()->installEventFilter(&paints);
        int paintsBefore = -1;
        // Records the paint count at the moment loginShown fires; paints after it do not matter.
        connect(&startup, &Startup::loginShown, this, [&] { paintsBefore = paints.count; });
        QCOMPARE(shown.size(), 0);
        QVERIFY(shown.wait(5000));
        QCOMPARE(startup.loginWindow()->isVisible(), argument.isEmpty());
        // In the hidden -k row the window never shows, so no paint is expected before the signal.
        QCOMPARE(paintsBefore > 0, argument.isEmpty());
        QTest::qWait(50);
        // Still one after another 50 ms, so the signal fires only once.
        QCOMPARE(shown.size(), 1);
    }

    void loginOpensTheMainWindowAndClosesTheLogin()
    {
        put(user(u"user.ini"_s), "Ann-\r\n");
        SettingsRecord settings = SettingsRecord::defaults();
        settings.femaleVoice = true;
        settings.timeFunctionsOff = true;
        QDir().mkpath(user(u"Ann"_s));
        // Female voice, time functions off and a skin name are saved, so the load can be seen
        // applying them.
        QVERIFY(UserSettings::SaveUserSettings(settings, user(u"Ann/Ann.dat"_s), u"x.she"_s));

        Startup startup(m_state, services(), m_program, QString(), 10);
        startup.begin();
        QTRY_VERIFY(!startup.loginWindow()->overlayShown());
        // Return in the user box logs Ann in; nothing follows the dash in her line of user.ini.
        QTest::keyClick(startup.loginWindow()->txt_user, Qt::Key_Return);
        // The main window exists straight after the key press, with no wait on the event loop.
        QVERIFY(startup.mainWindow());
        formmain *main = startup.mainWindow();
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), u"Ann- Miroka"_s);
        QVERIFY(main->windowFlags() & Qt::WindowStaysOnTopHint);
        QTRY_VERIFY(!startup.loginWindow());
        QCOMPARE(m_autostart.writes, 0); // the settings file exists

        // The load ran to its end: settings applied, clock off, skin timer on, and the lock
        // closed as at every start, with the guard running.
        QVERIFY(m_state.femaleVoice);
        QCOMPARE(m_state.settings.skinFile, u"x.she"_s);
        // Timer3 is inactive here with timeFunctionsOff set, whereas under the default settings in
        // toEndShutsDownOneSecondLater it runs.
        QVERIFY(!main->Timer3.isActive());
        QVERIFY(main->Timer10.isActive());
        QVERIFY(!m_state.starting);
        QVERIFY(!m_state.exitAllowed);
        QVERIFY(main->guarding());
        // The load sends TOend on the instance topic and also serves that topic itself.
        QCOMPARE(m_channel.sent,
                 (QList<QPair<QString, QString>> {{u"Miroka|formmain"_s, u"TOend"_s}}));
        QCOMPARE(m_channel.servedTopic, u"Miroka|formmain"_s);
    }

    void toEndShutsDownOneSecondLater()
    {
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        QDir().mkpath(m_state.userFolder);
        formmain main(m_state, services(), m_program, QString());
        main.load();
        main.show();
        QVERIFY(main.Timer3.isActive());
        m_state.exitAllowed = false; // a closed lock does not hold off "TOend"
        // Delivering TOend opens the lock and arms Timer6 for one second, and shutdown has not yet
        // begun right after the delivery.
        m_channel.deliver(u"TOend"_s);
        QVERIFY(m_state.exitAllowed);
        QVERIFY(main.Timer6.isActive());
        QCOMPARE(main.Timer6.interval(), 1000);
        QVERIFY(!m_state.shuttingDown);
        // Shutdown follows within the three-second wait, and no box is shown on the way.
        QTRY_VERIFY_WITH_TIMEOUT(m_state.shuttingDown, 3000);
        QVERIFY(!main.isVisible());
        QVERIFY(m_prompter.boxes.isEmpty());
    }

    void missingDatabaseIsReportedOnceAndTheLoadGoesOn()
    {
        // Without the ciyu container the load shows one error box and carries on; Timer10 running
        // shows that the later steps still ran.
        QFile::remove(m_program + u"/ciyu"_s);
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        formmain main(m_state, services(), m_program, QString());
        main.load();
        QCOMPARE(m_prompter.boxes.size(), 1);
        QVERIFY(m_prompter.boxes.first().text.startsWith(u"★数据文件不存在"_s));
        QCOMPARE(m_prompter.boxes.first().title, u"Miroka错误！"_s);
        QVERIFY(main.Timer10.isActive()); // the steps after the database still ran
    }

    // The settings logic only reports a damaged file; the main window tells the parent, once.
    void truncatedSettingsFileIsReportedByTheMainWindow()
    {
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        // A two-line file is treated as damaged: one error box is shown, the file is deleted and
        // the defaults apply.
        put(user(u"Ann/Ann.dat"_s), "1 \r\n2 \r\n");
        formmain main(m_state, services(), m_program, QString());
        main.load();
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes.first().text, u"你的默认设置数据被手工修改！现已删除！"_s);
        QCOMPARE(m_prompter.boxes.first().title, u"加载数据错误！"_s);
        QCOMPARE(m_prompter.boxes.first().icon, Prompter::Icon::Error);
        QVERIFY(!QFileInfo::exists(user(u"Ann/Ann.dat"_s)));
        QCOMPARE(m_state.settings, SettingsRecord::defaults());
    }

    // The records' save reports a failure; the shutdown shows the save error message for it.
    void unwritableRecordsShowTheSaveErrorAtShutdown()
    {
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        // The text the shutdown shows when the records cannot be saved.
        m_state.saveErrorMessage = u"用户文件无法保存"_s;
        {
            formmain main(m_state, services(), m_program, QString());
            main.load();
            // Boxes raised by the load are dropped, so only those from the shutdown are counted.
            m_prompter.boxes.clear();
            // Removing the user folder makes the save at close fail.
            QDir(user(u"Ann"_s)).removeRecursively();
            m_state.exitAllowed = true;
            // The window is destroyed at the end of this block, before the boxes are counted.
            main.close();
        }
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes.first().text, u"用户文件无法保存"_s);
    }

    // The real menu items open the real editors, through the main window's own registration.
    void menuItemsOpenTheRegisteredEditors_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("lessons") << u"M_add_ziku"_s << u"Di_ziku"_s;
        QTest::newRow("polyphonic words") << u"M_add_duo"_s << u"Dia_duo"_s;
    }
    void menuItemsOpenTheRegisteredEditors()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        formmain main(m_state, services(), m_program, QString());
        main.load();
        m_state.parentVerified = true; // the parent code was given
        QString opened;
        // The editor opens modally, so trigger() below blocks; this queued lambda runs inside that
        // modal loop, records the editor's object name and closes it so that trigger() can return.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            opened = QApplication::activeModalWidget()->objectName();
            QApplication::activeModalWidget()->close();
        });
        main.findChild<QAction *>(item)->trigger();
        QTRY_VERIFY(!opened.isEmpty());
        QCOMPARE(opened, window);
    }

    void trayVoiceItemsMoveTheVoiceButtons()
    {
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        formmain main(m_state, services(), m_program, QString());
        main.load();
        // The tray items set the voice flag and check the matching learning-area button: index 1
        // for female, index 0 for male.
        main.frame()->tray()->M_nvsheng->trigger();
        QVERIFY(m_state.femaleVoice);
        QVERIFY(main.learningArea->xuan_yuyin[1]->isChecked());
        main.frame()->tray()->M_nansheng->trigger();
        QVERIFY(!m_state.femaleVoice);
        QVERIFY(main.learningArea->xuan_yuyin[0]->isChecked());
    }

    void closeIsRefusedWhileTheLockIsClosed()
    {
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = user(u"Ann"_s);
        formmain main(m_state, services(), m_program, QString());
        main.load();
        main.show();
        // With exitAllowed false the close is refused: the window stays visible and shutdown does
        // not begin.
        m_state.exitAllowed = false;
        main.close();
        QVERIFY(main.isVisible());
        QVERIFY(!m_state.shuttingDown);
        m_state.exitAllowed = true;
        main.close();
        QVERIFY(!main.isVisible());
        QVERIFY(m_state.shuttingDown);
    }

    void secondLoadAfterShutdownDoesNothing()
    {
        // A load after shutdown has begun returns at once: nothing is sent, no topic is served and
        // Timer10 never starts.
        m_state.shuttingDown = true;
        formmain main(m_state, services(), m_program, QString());
        main.load();
        QVERIFY(m_channel.sent.isEmpty());
        QVERIFY(m_channel.servedTopic.isEmpty());
        QVERIFY(!main.Timer10.isActive());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
