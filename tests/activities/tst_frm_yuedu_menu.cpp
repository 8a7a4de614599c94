/*
 * Runs the real main window over a temporary program folder holding a two-character reading table
 * and one lesson file for the user. It then fires the "阅读" menu item and checks the reading window
 * that opens. The checks run from a zero-delay timer set before the item fires, so they run from
 * the event loop while the window is up. That callback records the first cell, the sound owner and
 * modality, clicks full screen and then close. After the window has gone, the test checks the
 * display was restored, the sound released and the new-character record written.
 */
#include "activities/frm_yuedu.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "core/runstate.h"
#include "doubles/fakedisplaymode.h"
#include "doubles/scriptedprompter.h"
#include "language/readingfixture.h"
#include "text/gbk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The menu item "阅读" of the real main window opens the real reading window through its
// registration, and closing it writes the child's characters.
class TestFrm_yuedu_menu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemOpensTheReadingWindow()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        const QString folder = program + u"/user/乖宝贝"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeTablesFixture(program, {{u"人"_s, u"rén"_s}, {u"大"_s, u"dà"_s}}, {}));
        {
            QFile lessons(folder + u"/hanzi.txt"_s);
            QVERIFY(lessons.open(QIODevice::WriteOnly));
            // The lesson line is GBK-encoded with a "$" in it and ended by CRLF. The first cell of
            // the page shows 大.
            lessons.write(Gbk::encode(u"大人$大人大人") + "\r\n");
        }
        RunState state;
        state.users.append({u"乖宝贝"_s, QString()});
        state.userFolder = folder;
        state.exitAllowed = true;
        // The mode recorded at login is what the display is given back after the reading window's
        // full screen (800 × 600) ends.
        state.displayMode = {1280, 1024, 24, 60}; // as the login records it
        ScriptedPrompter prompter;
        FakeDisplayMode display;
        Services services;
        services.prompter = &prompter;
        services.display = &display;
        formmain main(state, services, program, QString());
        main.load();
        main.show();
        QVERIFY(main.frame()->hasWindow(QString::fromUtf16(MainFrame::kReadingWindow)));

        // A QPointer becomes null when the window is deleted, which is how the test sees that the
        // window was destroyed on close.
        QPointer<Frm_yuedu> seen;
        QString firstCell;
        SoundOwner owner = SoundOwner::None;
        bool onTop = false;
        DisplayMode::Mode fullScreenMode;
        QTimer::singleShot(0, [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows)
                if (auto *reading = qobject_cast<Frm_yuedu *>(w); reading && reading->isVisible())
                    seen = reading;
            if (!seen)
                return;
            firstCell = seen->findChild<QLabel *>(u"py_xs(0)"_s)->text()
                + seen->findChild<QLabel *>(u"zi_xs(0)"_s)->text();
            owner = state.soundOwner;
            onTop = seen->isModal();
            // The window's own full screen switches the real display through the main window.
            QTest::mouseClick(seen->findChild<QLabel *>(u"Image4"_s), Qt::LeftButton);
            fullScreenMode = display.mode;
            QTest::mouseClick(seen->findChild<QLabel *>(u"Image3"_s), Qt::LeftButton);
        });
        main.frame()->menu()->M_yuedu->trigger();
        QTRY_VERIFY(!firstCell.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!seen, 20000); // the lesson read, the window closes

        QCOMPARE(firstCell, u"dà大"_s);
        QCOMPARE(owner, SoundOwner::ReadingAutoPlay);
        QVERIFY(onTop);
        QVERIFY(!seen); // deleted when it closed
        QCOMPARE(fullScreenMode.width, 800);
        QCOMPARE(fullScreenMode.height, 600);
        QCOMPARE(display.mode.width, 1280); // given back when the window closed
        QCOMPARE(state.soundOwner, SoundOwner::None);
        QFile records(folder + u"/生字表.txt"_s);
        QVERIFY(records.open(QIODevice::ReadOnly));
        // The record holds the lesson's new characters after a "$", once each: 大人.
        QCOMPARE(records.readAll(), Gbk::encode(u"$大人") + "\r\n");
        main.CloseAllWindows();
    }
};

QTEST_MAIN(TestFrm_yuedu_menu)
#include "tst_frm_yuedu_menu.moc"
