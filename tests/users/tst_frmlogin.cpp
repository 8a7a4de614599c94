/*
 * Drives the frmLogin window through real key presses, clicks and mouse moves. It checks the
 * RunState the window fills in, the user.ini it writes in a temporary program folder, and the
 * boxes it hands to a scripted prompter. Each test starts from a new program folder holding the
 * lesson file xuehanzi.jpg, a fresh state and a fresh prompter. open() writes user.ini when given
 * bytes, builds the window and waits until the start-up overlay is gone. QSignalSpy counts
 * loggedIn for a successful login and programEndRequested when the program must stop.
 */
#include "core/runstate.h"
#include "doubles/scriptedprompter.h"
#include "text/gbk.h"
#include "users/frmlogin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFrmLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    RunState m_state;
    ScriptedPrompter m_prompter;
    // Destroyed in cleanup, before init replaces the state and prompter that the next window is
    // built with.
    std::unique_ptr<frmLogin> m_login;

    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        // Creates missing parent folders, so user/user.ini can be written before the window has
        // made user/.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QString ini() const { return m_program + u"/user/user.ini"_s; }

    // Loads the window and waits out a short overlay.
    void open(const QByteArray &userIni = QByteArray())
    {
        // A null array writes nothing. An empty but non-null array would still create an empty
        // user.ini.
        if (!userIni.isNull())
            put(ini(), userIni);
        // The last argument sets Timer1's interval, as the start test shows with 60000. At 30 ms
        // the overlay goes quickly.
        m_login = std::make_unique<frmLogin>(m_state, m_prompter, m_program, 30);
        m_login->load();
        m_login->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_login.get()));
        // Polls until the overlay is gone, up to QTRY_VERIFY's default timeout.
        QTRY_VERIFY(!m_login->overlayShown());
    }
    static void hover(QWidget *w)
    {
        // Sending the move straight to the widget, with no buttons held, changes the hint without
        // a real cursor.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    void clickRow(int row)
    {
        QListWidget *list = m_login->List1;
        // Clicks the centre of the row's rectangle on the viewport, which is where the list takes
        // mouse input.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void init()
    {
        // A new temporary folder for each test, so no file from one test reaches the next.
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(u"program"_s);
        QDir().mkpath(m_program);
        // The lesson template. The first-login test expects a new user's hanzi.txt to hold exactly
        // these bytes.
        put(m_program + u"/xuehanzi.jpg"_s, "lesson$text\r\n");
        m_state = RunState();
        m_prompter = ScriptedPrompter();
    }
    void cleanup() { m_login.reset(); }

    void loadsAsTheStartNeeds()
    {
        // A 60-second interval keeps the overlay up for the whole test, so the start-up state can
        // be read while it shows.
        m_login = std::make_unique<frmLogin>(m_state, m_prompter, m_program, 60000);
        m_login->load();
        m_login->show();
        QCOMPARE(m_login->windowTitle(), u"登录-Miroka v2.1.652"_s);
        QVERIFY(m_login->overlayShown());
        QCOMPARE(m_login->Ti->text(), u"数据初始化……"_s);
        QVERIFY(m_login->Timer1.isActive());
        QCOMPARE(m_login->Timer1.interval(), 60000);
        QVERIFY(m_login->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m_login->size(), QSize(318, 182));
        QCOMPARE(m_login->minimumSize(), m_login->maximumSize());
        // Loading creates user/ but writes no user.ini, as the end of this test checks.
        QVERIFY(QFileInfo(m_program + u"/user"_s).isDir());
        // With no stored users, the name box offers this default name.
        QCOMPARE(m_login->txt_user->text(), u"乖宝贝"_s);
        QCOMPARE(m_login->List1->count(), 0);
        // The password box stays disabled until Check1 is ticked.
        QVERIFY(!m_login->txt_Pass->isEnabled());
        QCOMPARE(m_state.saveErrorMessage, RunState::buildSaveErrorMessage());
        QVERIFY(m_state.popupSwitch);
        QVERIFY(!m_state.fullScreen);
        QCOMPARE(m_login->cmdOK->text(), u"拾字模式"_s);
        QCOMPARE(m_login->cmdCancel->text(), u"全屏模式"_s);
        QCOMPARE(m_login->Check1->text(), u"加密"_s);
        QCOMPARE(m_login->xs_msg->text(), u"只有不断学习,才会有进步！"_s);

        // Under the overlay nothing can be entered, not even with the keyboard.
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        // Return and Escape each log in once the overlay is gone, as the tests below show. Getting
        // no loggedIn signal here means the overlay blocks keys.
        QTest::keyClick(m_login.get(), Qt::Key_Return);
        QTest::keyClick(m_login.get(), Qt::Key_Escape);
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(!QFileInfo::exists(ini()));
    }

    void listsStoredUsers()
    {
        // The first stored user becomes the proposed name. The list shows names without the dash
        // and password.
        open("Tom-pw\r\nAnn-\r\n");
        QCOMPARE(m_login->List1->count(), 2);
        QCOMPARE(m_login->List1->item(1)->text(), u"Ann"_s);
        QCOMPARE(m_login->txt_user->text(), u"Tom"_s);
    }

    void enterCreatesTheFirstUser()
    {
        open();
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        QTest::keyClick(m_login->txt_user, Qt::Key_Return);
        QCOMPARE(loggedIn.count(), 1);
        // The new line holds the name, a dash with no password after it, and CRLF.
        QCOMPARE(bytesOf(ini()), QByteArray("\xB9\xD4\xB1\xA6\xB1\xB4-\r\n"));
        // The first user gets index 0.
        QCOMPARE(m_state.currentUser, qint16(0));
        QCOMPARE(m_state.currentUserName(), u"乖宝贝"_s);
        QVERIFY(!m_state.fullScreen);
        QCOMPARE(QDir(m_state.userFolder).canonicalPath(),
                 QDir(m_program + u"/user/乖宝贝"_s).canonicalPath());
        // The new user's folder receives a copy of the lesson template as hanzi.txt.
        QCOMPARE(bytesOf(m_state.userFolder + u"/hanzi.txt"_s), QByteArray("lesson$text\r\n"));
        // After a login, OK is disabled.
        QVERIFY(!m_login->cmdOK->isEnabled());
    }

    void escapeLogsInToFullScreen()
    {
        open("Ann-\r\n");
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        // Escape logs in as well, and also sets full-screen mode.
        QTest::keyClick(m_login->txt_user, Qt::Key_Escape);
        QCOMPARE(loggedIn.count(), 1);
        QVERIFY(m_state.fullScreen);
        QCOMPARE(m_state.currentUserName(), u"Ann"_s);
        QCOMPARE(bytesOf(ini()), QByteArray("Ann-\r\n")); // an existing user adds no line
    }

    void newUserWithPasswordAndTrimming()
    {
        open("Ann-\r\n");
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        // Surrounding spaces are trimmed from both name and password before saving, so " abc " is
        // stored as abc.
        m_login->txt_user->setText(u"  小明 "_s);
        m_login->Check1->click();
        QVERIFY(m_login->txt_Pass->isEnabled());
        QVERIFY(m_login->txt_Pass->hasFocus());
        QTest::keyClicks(m_login->txt_Pass, u" abc "_s);
        m_login->cmdOK->click();
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(m_login->txt_user->text(), u"小明"_s);
        // Ann holds index 0, so the new user gets index 1.
        QCOMPARE(m_state.currentUser, qint16(1));
        QCOMPARE(bytesOf(ini()), QByteArray("Ann-\r\n") + Gbk::encode(u"小明-abc") + "\r\n");
        QCOMPARE(m_login->List1->count(), 2);
    }

    void choosingAProtectedUserAsksForThePassword()
    {
        open("Ann-\r\nTom-secret\r\n");
        // Picking a row whose stored password is non-empty ticks Check1 and moves focus to the
        // password box.
        clickRow(1);
        QCOMPARE(m_login->txt_user->text(), u"Tom"_s);
        QVERIFY(m_login->Check1->isChecked());
        QVERIFY(m_login->txt_Pass->isEnabled());
        QVERIFY(m_login->txt_Pass->hasFocus());

        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        // A password that differs only in case is refused. The box is emptied, focus goes back to
        // it, and OK stays usable for another try.
        QTest::keyClicks(m_login->txt_Pass, u"secreT"_s);
        QTest::keyClick(m_login->txt_Pass, Qt::Key_Return);
        QCOMPARE(loggedIn.count(), 0);
        QCOMPARE(m_prompter.texts(), QStringList {u"密码错误！"_s});
        // The wrong-password box has no title.
        QCOMPARE(m_prompter.boxes[0].title, QString());
        QCOMPARE(m_login->txt_Pass->text(), QString());
        QVERIFY(m_login->cmdOK->isEnabled());
        QVERIFY(m_login->txt_Pass->hasFocus());

        QTest::keyClicks(m_login->txt_Pass, u"secret"_s);
        QTest::keyClick(m_login->txt_Pass, Qt::Key_Return);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(m_state.currentUser, qint16(1));
    }

    void typedProtectedNameWithoutPasswordIsRefused()
    {
        open("Tom-secret\r\n");
        // A protected name typed with protection off counts as an empty password, which does not
        // match.
        m_login->txt_user->setText(u"Tom"_s);
        QVERIFY(!m_login->Check1->isChecked());
        m_login->cmdOK->click();
        QCOMPARE(m_prompter.texts(), QStringList {u"密码错误！"_s});
    }

    void clearingProtectionGreysAndEmptiesThePassword()
    {
        open();
        m_login->Check1->click();
        QTest::keyClicks(m_login->txt_Pass, u"x"_s);
        // The password box is white while enabled and grey once protection is cleared. Unticking
        // also erases what was typed.
        QVERIFY(m_login->txt_Pass->styleSheet().contains(u"#FFFFFF"_s));
        m_login->Check1->click();
        QVERIFY(!m_login->txt_Pass->isEnabled());
        QCOMPARE(m_login->txt_Pass->text(), QString());
        QVERIFY(m_login->txt_Pass->styleSheet().contains(u"#CCCCCC"_s));
    }

    void doubleClickLogsIn()
    {
        open("Ann-\r\nBob-\r\n");
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        QListWidget *list = m_login->List1;
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // A click followed by a double click on row 1 logs that user in exactly once.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(loggedIn.count(), 1);
        QCOMPARE(m_state.currentUserName(), u"Bob"_s);
    }

    void emptyNameOnlyFocusesTheBox()
    {
        open();
        // A name of spaces trims to nothing. Focus moves to the name box, no box is shown and no
        // user.ini is written.
        m_login->txt_user->setText(u"   "_s);
        m_login->cmdCancel->setFocus();
        m_login->cmdOK->click();
        QVERIFY(m_login->txt_user->hasFocus());
        QVERIFY(m_prompter.boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(ini()));
    }

    void twentyFirstUserEndsTheProgram()
    {
        QByteArray bytes;
        // Twenty stored users fill the table.
        for (int i = 0; i < 20; ++i)
            bytes += "u" + QByteArray::number(i) + "-\r\n";
        open(bytes);
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        QSignalSpy ended(m_login.get(), &frmLogin::programEndRequested);
        m_login->txt_user->setText(u"extra"_s);
        m_login->cmdOK->click();
        // A twenty-first name ends the program after one error box. user.ini and the in-memory
        // list both stay at twenty.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(loggedIn.count(), 0);
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].title, u"错误！"_s);
        QCOMPARE(m_prompter.boxes[0].text,
                 u"对不起！只能存储20个用户！\r请删除不经常使用的用户释放硬盘空间！"_s);
        QCOMPARE(bytesOf(ini()), bytes);
        QCOMPARE(m_state.users.count(), 20);

        // An existing name still logs in when the table is full.
        open(bytes);
        QSignalSpy again(m_login.get(), &frmLogin::loggedIn);
        // open() replaced the window. u19, the last stored user, has index 19.
        m_login->txt_user->setText(u"u19"_s);
        m_login->cmdOK->click();
        QCOMPARE(again.count(), 1);
        QCOMPARE(m_state.currentUser, qint16(19));
    }

    void namesThatLeaveUserAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dot dot") << u".."_s;
        QTest::newRow("a/b") << u"a/b"_s;
        QTest::newRow("absolute") << u"/tmp/x"_s;
        QTest::newRow("backslash") << u"..\\x"_s;
    }
    void namesThatLeaveUserAreRefused()
    {
        QFETCH(QString, name);
        open();
        // A snapshot of the program folder, compared afterwards to prove nothing was created
        // there.
        const QStringList before
            = QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QSignalSpy loggedIn(m_login.get(), &frmLogin::loggedIn);
        m_login->txt_user->setText(name);
        m_login->cmdOK->click();
        QCOMPARE(loggedIn.count(), 0);
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].icon, Prompter::Icon::Error);
        QVERIFY(m_prompter.boxes[0].text.contains(u"不能用作用户名"_s));
        QVERIFY(m_login->cmdOK->isEnabled());
        QCOMPARE(QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(m_program + u"/user"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // a/b must not have created an "a" beside the program folder either.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(u"a"_s)));
    }

    void hintsFollowTheMouse()
    {
        open();
        // Each hint appears only while the mouse is over its widget. The password hint needs the
        // box enabled first.
        hover(m_login->List1->viewport());
        QCOMPARE(m_login->xs_msg->text(), u"请选择已经存在的名字"_s);
        hover(m_login->txt_user);
        QCOMPARE(m_login->xs_msg->text(), u"请填上您的名字后选择模式进入"_s);
        m_login->Check1->click();
        hover(m_login->txt_Pass);
        QCOMPARE(m_login->xs_msg->text(), u"需要密码保护请点【加密】"_s);
    }

    void closingBeforeLoginEndsTheProgram()
    {
        open();
        QSignalSpy ended(m_login.get(), &frmLogin::programEndRequested);
        // Closing the window without logging in asks for the program to end.
        m_login->close();
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
