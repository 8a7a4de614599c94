/*
 * Drives the main window's real "练习" menu action with a prepared run state and a scripted
 * prompter. A zero-delay timer catches the modal practice window, records its object name and
 * labels, and closes it. Once the modal loop has ended, the test waits one more event-loop turn
 * and then reads the records file from the temporary user folder, which the window's closing has
 * written.
 */
#include "activities/frm_lianxi.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "core/runstate.h"
#include "doubles/scriptedprompter.h"
#include "settings/usersettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The real menu item "练习" of the real main window opens the practice window through its real
// registration, on the user's new set, and its closing writes the user's sets.
class TestFrmLianxiMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemOpensThePracticeWindow()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        const QString user = program + u"/user/乖宝贝"_s;
        QVERIFY(QDir().mkpath(user));
        RunState state;
        state.users.append({u"乖宝贝"_s, QString()});
        state.userFolder = user;
        state.settings = SettingsRecord::defaults();
        state.exitAllowed = true;
        // The first argument is the familiar set and the second the new set, as the quiz test's
        // checks of familiar() and newCharacters() bear out.
        state.records.setSets(u"大"_s, u"人口"_s);
        ScriptedPrompter prompter;
        Services services;
        services.prompter = &prompter;
        formmain window(state, services, program, QString());

        QAction *item = window.frame()->menu()->M_lianxi;
        QCOMPARE(item->text(), u"练习"_s);
        QString opened;
        QString caption;
        QString current;
        // The timer is queued before trigger() because trigger() enters the modal window's own
        // event loop and returns only after the window closes, so the lambda runs inside that
        // loop. If the active modal widget is not a frm_lianxi, the lambda returns and opened
        // stays empty, which fails the QTRY below.
        QTimer::singleShot(0, [&] {
            auto *practice = qobject_cast<frm_lianxi *>(QApplication::activeModalWidget());
            if (!practice)
                return;
            opened = practice->objectName();
            caption = practice->Lab_user->text();
            // The two labels joined must give the whole new set "人口".
            current = practice->Label7->text() + practice->Label6->text();
            practice->close();
        });
        item->trigger();
        QTRY_VERIFY(!opened.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(0); // the closed window goes and its characters are written
        QCOMPARE(opened, u"frm_lianxi"_s);
        QCOMPARE(caption, u"乖宝贝-练习"_s);
        QCOMPARE(current, u"人口"_s);
        QFile records(QDir(user).filePath(u"生字表.txt"_s));
        QVERIFY(records.open(QIODevice::ReadOnly));
        // The written file is compared byte for byte, including the CRLF line ending.
        QCOMPARE(records.readAll(), QByteArray("\xb4\xf3$\xc8\xcb\xbf\xda\r\n"));
    }
};

QTEST_MAIN(TestFrmLianxiMenu)
#include "tst_frm_lianxi_menu.moc"
