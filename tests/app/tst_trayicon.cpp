/*
 * Checks the tray icon's date-and-time sentence, its menu and the way MainFrame reacts to tray
 * events and to a notification area that is there, missing or lost. Each case builds a
 * FrameFixture, whose state, window and prompter the test reads back after emitting
 * TrayIcon::trayEvent by hand or calling setAvailable, so no real panel is needed. Tray
 * availability has to be set before AddTrayIcon or the window is shown, because that is when the
 * note, the task-list flag and the menu's place are decided.
 */
#include "app/trayicon.h"
#include "framefixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTrayIcon : public QObject
{
    Q_OBJECT

    static SettingsRecord announcing(bool date, bool weekday, const QString &greeting = {})
    {
        // Starts from the defaults so only the announcement switches differ between rows; the beep
        // and other settings keep their default values.
        SettingsRecord s = SettingsRecord::defaults();
        s.dateAnnouncement = date;
        s.weekdayAnnouncement = weekday;
        s.announcementGreeting = greeting;
        return s;
    }

private Q_SLOTS:
    void sentence_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("weekday");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("sentence");
        // 2024-05-01 falls on a Wednesday, so the weekday reads 3; hours are 24-hour and minutes
        // are not zero-padded, as 8点5分 and 0点0分 show.
        const QDateTime may1(QDate(2024, 5, 1), QTime(8, 5)); // a Wednesday
        QTest::newRow("both") << may1 << true << true << QString()
                              << u"今天是2024年5月1日星期3 现在时间8点5分"_s;
        // With the weekday off the greeting is left out, though the date is still said and no 今天是
        // comes before it.
        QTest::newRow("date only")
            << may1 << true << false << u"早上好"_s << u"2024年5月1日 现在时间8点5分"_s;
        QTest::newRow("weekday, greeting") << may1 << false << true << u"小朋友好，"_s
                                           << u"小朋友好，今天是星期3 现在时间8点5分"_s;
        // With both parts off the sentence keeps the space that would follow them, so it starts
        // with a blank.
        QTest::newRow("time only") << may1 << false << false << QString() << u" 现在时间8点5分"_s;
        // Sunday is written 天 rather than a digit, unlike 星期3 and 星期6 in the other rows.
        QTest::newRow("sunday, late")
            << QDateTime(QDate(2024, 5, 5), QTime(23, 59)) << true << true << QString()
            << u"今天是2024年5月5日星期天 现在时间23点59分"_s;
        QTest::newRow("midnight, december")
            << QDateTime(QDate(2023, 12, 31), QTime(0, 0)) << true << false << QString()
            << u"2023年12月31日 现在时间0点0分"_s;
        QTest::newRow("saturday") << QDateTime(QDate(2024, 5, 4), QTime(12, 30)) << false << true
                                  << QString() << u"今天是星期6 现在时间12点30分"_s;
    }
    void sentence()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, date);
        QFETCH(bool, weekday);
        QFETCH(QString, greeting);
        QFETCH(QString, sentence);
        QCOMPARE(TrayIcon::DateTimeSentence(now, announcing(date, weekday, greeting)), sentence);
    }

    // A left press speaks the sentence for the clock's moment, after the beep when that is on.
    void leftPressSpeaksDateAndTime_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("beep") << true;
        QTest::newRow("quiet") << false;
    }
    void leftPressSpeaksDateAndTime()
    {
        QFETCH(bool, beep);
        FrameFixture f;
        f.state.settings = announcing(true, true);
        f.state.settings.announcementBeep = beep;
        QStringList log;
        QObject::connect(f.frame.get(), &MainFrame::beepRequested,
                         [&](int hz, int ms) { log.append(u"beep %1 %2"_s.arg(hz).arg(ms)); });
        QObject::connect(f.frame.get(), &MainFrame::speakRequested,
                         [&](const QString &text) { log.append(text); });
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::LeftPress);
        // This is the "both" row's sentence for 8:05 on 2024-05-01, so the case relies on the
        // fixture's clock standing at that moment.
        QStringList expected {u"今天是2024年5月1日星期3 现在时间8点5分"_s};
        // The beep of 1000 Hz for 500 ms must be logged before the sentence, hence prepend rather
        // than append.
        if (beep)
            expected.prepend(u"beep 1000 500"_s);
        QCOMPARE(log, expected);
    }

    void trayMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("M_lock") << u"M_lock"_s << u"加锁/解锁"_s;
        QTest::newRow("f01") << u"f01"_s << u"显示/隐藏"_s;
        QTest::newRow("F03") << u"F03"_s << u"取消鼠标拾字"_s;
        QTest::newRow("M_nannv") << u"M_nannv"_s << u"声源选择"_s;
        QTest::newRow("M_nansheng") << u"M_nansheng"_s << u"男声"_s;
        QTest::newRow("M_nvsheng") << u"M_nvsheng"_s << u"女声"_s;
        QTest::newRow("M_time") << u"M_time"_s << u"定时设置"_s;
        QTest::newRow("M_baogao") << u"M_baogao"_s << u"学习报告"_s;
        QTest::newRow("M_QXGJ") << u"M_QXGJ"_s << u"※取消关机"_s;
        QTest::newRow("f02") << u"f02"_s << u"退出"_s;
    }
    void trayMenu()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TrayIcon tray;
        QCOMPARE(tray.f00->title(), u"系统托盘(&t)"_s);
        // Items are found by object name, so renaming an action's objectName breaks both this
        // lookup and any code that looks it up the same way.
        auto *item = tray.f00->findChild<QAction *>(name);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        // dd is expected to be a separator action, not an item with a caption.
        QVERIFY(tray.dd->isSeparator());
    }

    void tooltipAndRemoval()
    {
        FrameFixture f;
        f.frame->AddTrayIcon();
        QCOMPARE(f.frame->tray()->toolTip(), u"乖宝贝-Miroka"_s);
        QVERIFY(f.frame->tray()->added());
        f.frame->RemoveTrayIcon();
        QVERIFY(!f.frame->tray()->added());
    }

    void doubleClickTogglesAllWindows()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        QWidget other;
        f.window->show();
        other.show();
        QAction *f01 = f.frame->tray()->f01;
        // The caption 隐藏 marks the windows as shown, so the first double click must hide them;
        // each toggle flips the caption as well.
        f01->setText(u"隐藏"_s);
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::LeftDoubleClick);
        QVERIFY(!f.window->isVisible());
        // The other top-level widget is hidden too: the toggle covers all windows, not only the
        // main one.
        QVERIFY(!other.isVisible());
        QCOMPARE(f01->text(), u"显示"_s);
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::LeftDoubleClick);
        QVERIFY(f.window->isVisible());
        QVERIFY(other.isVisible());
        QCOMPARE(f01->text(), u"隐藏"_s);
    }

    // A modal window hidden with the others is still open when the windows come back.
    void hidingKeepsAnOpenDialog()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        f.window->show();
        bool hiddenThenBack = false;
        // The zero-delay timer fires on the next pass of an event loop, by then the window opened
        // by M_guanyu must be the active modal widget. QVERIFY inside the lambda only returns from
        // the lambda, so the outcome is carried out through hiddenThenBack.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            f.frame->ToggleShown();
            const bool hidden = !dialog->isVisible() && !f.window->isVisible();
            // Lets pending hide events be handled before the windows are shown again.
            QCoreApplication::processEvents();
            f.frame->ToggleShown();
            hiddenThenBack = hidden && dialog->isVisible() && f.window->isVisible();
            dialog->close();
        });
        f.frame->menu()->M_guanyu->trigger();
        QTRY_VERIFY(hiddenThenBack);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // Without a notification area nothing would bring hidden windows back: they stay.
    void noTrayKeepsWindowsShown()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(false);
        f.window->show();
        // Without a tray M_yincang must leave the window shown and windowsHidden false, since no
        // icon could bring it back.
        f.frame->menu()->M_yincang->trigger();
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.frame->windowsHidden());
    }

    // Without a notification area a parent is told once, on the main window, which goes on the
    // task list; the tray menu pops up over the window instead. The note goes by itself.
    void noTrayIsSaidOnceOnTheWindow()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(false);
        // The Tool flag is set first so the test can see AddTrayIcon clear it when there is no
        // tray, putting the window on the task list.
        f.window->setWindowFlag(Qt::Tool, true);
        f.frame->AddTrayIcon();
        f.window->show();
        QWidget *notice = f.frame->noTrayNotice();
        QVERIFY(notice);
        QCOMPARE(static_cast<QLabel *>(notice)->text(), QString::fromUtf16(MainFrame::kNoTray));
        QVERIFY(notice->isVisible());
        QVERIFY(f.window->rect().contains(notice->geometry()));
        QVERIFY(!f.window->windowFlags().testFlag(Qt::Tool));
        // The note is a label inside the window, not a message box through the prompter.
        QVERIFY(f.prompter.boxes.isEmpty()); // no box to click away at every start

        // The global position is given so the popped-up menu has a place on screen over the
        // window.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 200),
                                     f.window->mapToGlobal(QPoint(20, 200)));
        QCoreApplication::sendEvent(f.window.get(), &rightClick);
        QTRY_VERIFY(f.frame->tray()->f00->isVisible());
        f.frame->tray()->f00->close();

        // A panel that comes and goes again is not announced a second time.
        f.frame->tray()->setAvailable(true);
        // Becoming available only hides the note; the same pointer stays valid.
        QVERIFY(!notice->isVisible());
        f.frame->tray()->setAvailable(false);
        // Exactly one label named noTrayNotice after the tray is lost again shows no second note
        // was made.
        QCOMPARE(f.window->findChildren<QLabel *>(u"noTrayNotice"_s).size(), 1);

        // The note removes itself after kNoTrayShownMs; five more seconds allow for the timer and
        // deferred deletion.
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->noTrayNotice(), MainFrame::kNoTrayShownMs + 5000);
    }

    // A click takes the note away before its time.
    void clickTakesTheNoteAway()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(false);
        f.frame->AddTrayIcon();
        f.window->show();
        QVERIFY(f.frame->noTrayNotice());
        QTest::mouseClick(f.frame->noTrayNotice(), Qt::LeftButton);
        QTRY_VERIFY(!f.frame->noTrayNotice());
    }

    // On the full-screen desk the note would lie over the desk's buttons: it goes, and is not
    // said there.
    void noNoteOnTheFullScreenDesk()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(false);
        f.frame->AddTrayIcon();
        f.window->show();
        QVERIFY(f.frame->noTrayNotice());
        // hideNoTrayNotice removes the note outright, as noTrayNotice then returns null.
        f.frame->hideNoTrayNotice();
        QTRY_VERIFY(!f.frame->noTrayNotice());

        FrameFixture desk;
        // fullScreen is set before AddTrayIcon, so the note is never created rather than created
        // and removed.
        desk.state.fullScreen = true;
        desk.frame->tray()->setAvailable(false);
        desk.frame->AddTrayIcon();
        desk.window->show();
        QVERIFY(!desk.frame->noTrayNotice());
    }

    // With a notification area the window stays off the task list and nothing is said.
    void trayPresentSaysNothing()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        f.window->setWindowFlag(Qt::Tool, true);
        f.frame->AddTrayIcon();
        QVERIFY(!f.frame->noTrayNotice());
        // With a tray the Tool flag is kept, so the window stays off the task list.
        QVERIFY(f.window->windowFlags().testFlag(Qt::Tool));
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 200));
        QCoreApplication::sendEvent(f.window.get(), &rightClick);
        // With a tray the window's right click does not pop the tray menu.
        QVERIFY(!f.frame->tray()->f00->isVisible());
    }

    // The panel holding the icon goes away while the windows are hidden: they come back.
    void trayLostWhileHiddenShowsTheWindows()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        f.frame->AddTrayIcon();
        QWidget other;
        f.window->show();
        other.show();
        f.frame->ToggleShown();
        QVERIFY(!f.window->isVisible() && !other.isVisible());
        // Losing the tray while hidden must show every window again, reset the caption to 隐藏 and
        // put up the note, since nothing else could restore them.
        f.frame->tray()->setAvailable(false);
        QVERIFY(f.window->isVisible());
        QVERIFY(other.isVisible());
        QCOMPARE(f.frame->tray()->f01->text(), u"隐藏"_s);
        QVERIFY(f.frame->noTrayNotice());
    }

    void fullScreenIgnoresTrayEvents()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        f.window->show();
        // fullScreen is set after the window is shown, so the check happens when each event
        // arrives, not when the tray was added.
        f.state.fullScreen = true;
        QStringList log;
        QObject::connect(f.frame.get(), &MainFrame::speakRequested,
                         [&](const QString &text) { log.append(text); });
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::LeftPress);
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::LeftDoubleClick);
        // Neither the press's speech nor the double click's hiding happens; the window stays
        // visible.
        QVERIFY(log.isEmpty());
        QVERIFY(f.window->isVisible());
    }

    void rightReleasePopsTheMenu()
    {
        FrameFixture f;
        f.window->show();
        // No availability is set here; a right release alone pops the menu, which is closed
        // afterwards so it does not outlive the fixture.
        Q_EMIT f.frame->tray()->trayEvent(TrayIcon::Event::RightRelease);
        QTRY_VERIFY(f.frame->tray()->f00->isVisible());
        f.frame->tray()->f00->close();
    }

    void minimisingLeavesOnlyTheTray()
    {
        FrameFixture f;
        f.frame->tray()->setAvailable(true);
        QWidget other;
        f.window->show();
        other.show();
        f.window->showMinimized();
        // Minimising with a tray hides the window rather than leaving it minimised, and other
        // windows go with it; QTRY waits for the hide, which may arrive later.
        QTRY_VERIFY(!f.window->isVisible());
        QVERIFY(!other.isVisible());
        QCOMPARE(f.frame->tray()->f01->text(), u"显示"_s);
        f.frame->ToggleShown();
        QVERIFY(f.window->isVisible());
        // ToggleShown must also undo the minimised state, not only show the window.
        QVERIFY(!f.window->isMinimized());
    }

    void exitItemClosesAtOnce()
    {
        FrameFixture f;
        f.window->show();
        f.frame->tray()->f02->trigger();
        QVERIFY(!f.window->isVisible());
        // f02 closes without asking: no box goes through the prompter.
        QVERIFY(f.prompter.boxes.isEmpty());
    }

    void voiceItems()
    {
        FrameFixture f;
        // The two voice items set femaleVoice in the shared state, each to its own value, whatever
        // it was before.
        f.frame->tray()->M_nvsheng->trigger();
        QVERIFY(f.state.femaleVoice);
        f.frame->tray()->M_nansheng->trigger();
        QVERIFY(!f.state.femaleVoice);
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
