#include "app/formmain.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/trayicon.h"
#include "core/runstate.h"
#include "doubles/childshell.h"
#include "doubles/fakeclock.h"
#include "doubles/fakekeyboardfilter.h"
#include "doubles/fakemachinestore.h"
#include "doubles/scriptedprompter.h"
#include "lock/parentallock.h"
#include "lock/programlist.h"
#include "pickup/mousepickup.h"
#include "platform/procprocesstable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The lock through the real main window: its load, its exit button, its tray item M_lock, its
// close and the guard timer, with the guard confined to a shell the test starts.
class TestLockWiring : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    RunState m_state;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeKeyboardFilter m_keyboard;
    FakeMachineStore m_machine;

    std::unique_ptr<formmain> start(ProcessTable *processes = nullptr)
    {
        Services services;
        services.prompter = &m_prompter;
        services.clock = &m_clock;
        services.processes = processes;
        services.keyboard = &m_keyboard;
        services.machine = &m_machine;
        auto main = std::make_unique<formmain>(m_state, services, m_program, QString());
        main->load();
        main->show();
        m_prompter.boxes.clear(); // a missing dictionary, say
        return main;
    }
    void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A program no one else runs: a copy of sleep under a name of its own.
    QString game()
    {
        const QString path = m_dir->filePath(u"mirokagame"_s);
        if (!QFile::exists(path))
            QFile::copy(u"/bin/sleep"_s, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        return path + u" 30"_s;
    }
    static void verifyClosed(formmain &main, bool closed)
    {
        QCOMPARE(main.learningArea->MyBut_exit->text(), closed ? u"解 锁"_s : u"退 出"_s);
        QCOMPARE(main.frame()->tray()->M_lock->text(), closed ? u"解锁"_s : u"加锁"_s);
        QCOMPARE(main.frame()->menu()->M_yincang->text(), closed ? u"隐藏(&F2)"_s : u"隐藏"_s);
        QCOMPARE(main.guarding(), closed);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(u"program"_s);
        put(m_program + u"/xuehanzi.jpg"_s, "lesson$text\r\n");
        QDir().mkpath(m_program + u"/user/Ann"_s);
        m_state = RunState();
        m_state.users.append({u"Ann"_s, {}});
        m_state.userFolder = m_program + u"/user/Ann"_s;
        m_prompter = ScriptedPrompter();
        m_keyboard = FakeKeyboardFilter();
        m_machine = FakeMachineStore();
    }

    // A fresh start closes the lock; the exit button and the close ask for the code, which the
    // factory code opens; M_lock closes it again.
    void freshStartClosesAndTheFactoryCodeOpens()
    {
        auto main = start();
        QVERIFY(!m_state.exitAllowed);
        QVERIFY(m_keyboard.installed());
        QCOMPARE(main->Timer8.interval(), 500);
        verifyClosed(*main, true);
        QVERIFY(QFile::exists(m_program + u"/user/jiazhang.dat"_s));

        main->close(); // cancelled prompt: nothing happens
        QVERIFY(main->isVisible());
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes.at(0).title, u"Miroka-解锁密码窗口"_s);
        QCOMPARE(m_prompter.boxes.at(0).initial, u"123"_s);

        m_prompter.inputs = {u"124"_s};
        QTest::mouseClick(main->learningArea->MyBut_exit, Qt::LeftButton);
        QCOMPARE(m_prompter.boxes.last().title, u"解锁失败！"_s);
        verifyClosed(*main, true);

        m_prompter.inputs = {u"123"_s};
        m_prompter.onBox = [&](const ScriptedPrompter::Box &box) {
            if (box.title == u"解锁成功！") { // the lock is open while the box shows
                QVERIFY(m_state.exitAllowed);
                QVERIFY(!m_keyboard.installed());
                QVERIFY(main->guarding());
            }
        };
        QTest::mouseClick(main->learningArea->MyBut_exit, Qt::LeftButton);
        m_prompter.onBox = nullptr;
        QCOMPARE(m_prompter.boxes.last().text, u"已经解锁！请自由的娱乐吧！"_s);
        QVERIFY(m_state.exitAllowed);
        verifyClosed(*main, false);

        main->frame()->tray()->M_lock->trigger();
        QVERIFY(!m_state.exitAllowed);
        QVERIFY(m_keyboard.installed());
        verifyClosed(*main, true);

        // F2 hides and shows, except on the full-screen desk.
        main->frame()->tray()->setAvailable(true);
        m_keyboard.pressF2();
        QVERIFY(main->frame()->windowsHidden());
        m_keyboard.pressF2();
        QVERIFY(!main->frame()->windowsHidden());
        m_state.fullScreen = true;
        m_keyboard.pressF2();
        QVERIFY(!main->frame()->windowsHidden());
        m_state.fullScreen = false;

        // The closed lock refuses the close until the code is given there.
        m_prompter.inputs = {u"123"_s};
        main->close();
        QTRY_VERIFY(!main->isVisible());
        QVERIFY(m_state.shuttingDown);
    }

    void lockForbiddenOpensAtTheEndOfTheStart()
    {
        put(m_program + u"/user/jiazhang.dat"_s, "False\r\n\r\nTrue\r\n");
        auto main = start();
        QCOMPARE(m_keyboard.installs, 1); // closed during the start
        QVERIFY(m_state.exitAllowed);
        QVERIFY(!m_keyboard.installed());
        verifyClosed(*main, false);
    }

    // Without a filter (a Wayland session) the lock still closes and opens.
    void withoutKeyboardFilter()
    {
        m_keyboard.available = false;
        auto main = start();
        QVERIFY(!m_state.exitAllowed);
        verifyClosed(*main, true);
        m_prompter.inputs = {u"123"_s};
        main->frame()->tray()->M_lock->trigger();
        verifyClosed(*main, false);
    }

    void parentCodeBeforeTheGuardedWindows()
    {
        auto main = start();
        std::optional<bool> verified;
        const auto answer = [&](bool right) { verified = right; };
        m_prompter.inputs = {u"12"_s};
        main->frame()->VerifyParent(answer);
        QCOMPARE(verified, std::optional(false));
        QVERIFY(!m_state.parentVerified);
        QCOMPARE(m_prompter.boxes.last().text, u"锁码不对！"_s);
        m_prompter.inputs = {u"123 "_s};
        main->frame()->VerifyParent(answer);
        QCOMPARE(verified, std::optional(true));
        QVERIFY(m_state.parentVerified);
        QVERIFY(!m_state.exitAllowed); // the lock is not touched
    }

    // Real processes, confined to the test's shell: what ran at the lock keeps running, a new
    // program is ended by the guard's next pass (every 500 ms) and is announced once; with the
    // clock's second carrying every other scan as without it.
    void guardEndsNewProgramsQuickly_data()
    {
        QTest::addColumn<bool>("clockRunning");
        QTest::newRow("clock ticking") << true;
        QTest::newRow("clock off") << false;
    }
    void guardEndsNewProgramsQuickly()
    {
        QFETCH(bool, clockRunning);
        ChildShell shell;
        const qint64 allowed = shell.start(u"sleep 30"_s);
        ProcProcessTable processes;
        auto main = start(&processes);
        if (clockRunning)
            main->Timer3.start();
        QVERIFY(ProgramList::contains(main->lock().guard.allowedList, u"SLEEP"));
        QCOMPARE(main->Timer8.interval(), 500);

        const qint64 blocked = shell.start(game());
        QTRY_VERIFY(!ChildShell::running(blocked));
        QCOMPARE(main->learningArea->Text1->text(), u"请解锁后才能打开-MIROKAGAME"_s);
        QVERIFY(main->pickup()->Timer11.isActive()); // blinks after the first notice
        QCOMPARE(main->lock().guard.blackList, u"MIROKAGAME|"_s);

        main->pickup()->Timer11.stop();
        main->learningArea->Text1->clear();
        const qint64 again = shell.start(game());
        QTRY_VERIFY(!ChildShell::running(again));
        QCOMPARE(main->learningArea->Text1->text(), u"请解锁后才能打开-MIROKAGAME"_s);
        QVERIFY(!main->pickup()->Timer11.isActive()); // announced once
        QCOMPARE(main->lock().guard.blackList, u"MIROKAGAME|"_s);
        QVERIFY(ChildShell::running(allowed));

        // Open, the guard rests.
        m_prompter.inputs = {u"123"_s};
        main->frame()->tray()->M_lock->trigger();
        const qint64 free = shell.start(game());
        QTest::qWait(700);
        QVERIFY(ChildShell::running(free));
    }
};

QTEST_MAIN(TestLockWiring)
#include "tst_lockwiring.moc"
