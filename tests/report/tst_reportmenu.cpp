#include "../language/readingfixture.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/programdata.h"
#include "app/trayicon.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "historyscript.h"
#include "report/reportwindow.h"
#include "speech/soundstore.h"
#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The report opened as a parent opens it: the real main window's menu item "学习报告" under
// 设置 and the tray's, each after the parent code, on a real X screen. The window's picture is
// kept in the shots folder to be looked at.
class TestReportMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunState m_state;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeRandom m_random;
    FakeSoundOutput m_sound;
    std::unique_ptr<formmain> m_main;
    QString recording; // the syllable of 日

    static ReportWindow *shownReport()
    {
        return qobject_cast<ReportWindow *>(QApplication::activeModalWidget());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_clock.at = QDateTime(QDate(2024, 5, 20), QTime(19, 0));
        // Two children: the one logged in with three weeks behind, a sister with one day.
        for (const QString &name : {u"乖宝贝"_s, u"小红"_s}) {
            m_state.users.append({name, QString()});
            QVERIFY(QDir(m_dir.path()).mkpath(u"user/"_s + name));
        }
        QString weeks;
        // Characters of the reading fixture, so that each has its reading and its syllable.
        const QStringList characters = {u"人"_s, u"日"_s, u"月"_s, u"年"_s, u"好"_s,
                                        u"三"_s, u"十"_s, u"我"_s, u"是"_s, u"有"_s};
        for (int day = 0; day < 20; ++day) {
            weeks += u"day %1; login; stay main; wait 6; stay quiz; "_s.arg(day);
            for (int i = 0; i <= day % characters.size(); ++i)
                weeks += u"quiz %1 %2; "_s.arg(characters[i]).arg((day + i) % 4 == 0 ? 1 : 3);
            weeks += u"wait 8; stay practice; write %1 %2; wait 5; "_s.arg(
                characters[day % characters.size()], day % 3 == 0 ? u"1"_s : u"3"_s);
            if (day % 4 == 1)
                weeks += u"read %1 4; "_s.arg(characters[day % characters.size()]);
            if (day % 2 == 0)
                weeks += u"stay arithmetic; sums %1 20; wait 4; "_s.arg(12 + day % 9);
            weeks += u"stay desk; wait 3; logout; "_s;
        }
        playHistory(m_dir.filePath(u"user/乖宝贝"_s), weeks);
        playHistory(m_dir.filePath(u"user/小红"_s), u"login; stay reading; quiz 目 1; wait 9"_s,
                    QDate(2024, 5, 20));
        m_state.currentUser = 0;
        m_state.userFolder = m_dir.filePath(u"user/乖宝贝"_s);
        m_state.settings = SettingsRecord::defaults();
        Services services;
        services.prompter = &m_prompter;
        services.clock = &m_clock;
        services.random = &m_random;
        services.sound = &m_sound;
        QVERIFY(writeReadingFixture(m_dir.path()));
        // The recording of 日 in the male voice, empty: what is played is told by its name.
        recording = SoundLibrary::filePath(m_dir.path(), SoundKey(u"rì"_s), false);
        QVERIFY(QDir().mkpath(QFileInfo(recording).path()));
        QFile f(recording);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        m_main = std::make_unique<formmain>(m_state, services, m_dir.path(), QString());
        ProgramData &data = m_main->data();
        data.polyphonic.LoadPolyphonicLists(data.pinyin, m_dir.path());
        QVERIFY(data.pinyin.LoadPinyinTable(m_dir.path()));
        m_main->show();
    }
    void cleanupTestCase()
    {
        m_state.exitAllowed = true;
        m_main.reset();
    }

    void theMenuItemAsksTheParentCodeFirst()
    {
        QAction *item = m_main->frame()->menu()->M_baogao;
        QCOMPARE(item->text(), u"学习报告"_s);
        QVERIFY(m_main->frame()->menu()->M_guanli->actions().contains(item));
        m_prompter.inputs = {u"999"_s};
        item->trigger();
        QVERIFY(!QApplication::activeModalWidget()); // a wrong code opens nothing
        m_prompter.inputs = {u"123"_s};
        item->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shownReport(), 10000);
        ReportWindow *w = shownReport();
        QCOMPARE(w->childList->currentText(), u"乖宝贝"_s);
        QCOMPARE(w->pages->currentIndex(), 1);
        QVERIFY(w->summaryLabel->text().contains(u"共 20 次登录"_s));
        // The hardest character shows its reading and plays its syllable when clicked.
        auto *hardest = w->hardestRow->findChild<QPushButton *>(u"character"_s);
        QVERIFY(hardest);
        auto *reading = w->hardestRow->findChild<QLabel *>(u"pinyin"_s);
        QCOMPARE(hardest->text(), u"日"_s);
        QCOMPARE(reading->text(), u"rì"_s);
        m_sound.calls.clear();
        hardest->click();
        QTRY_VERIFY(!m_sound.callsOf(u"syllable"_s).isEmpty());
        QCOMPARE(m_sound.callsOf(u"syllable"_s).constFirst().path, recording);
        // The picture to look at: the whole window as the parent sees it.
        QTest::qWait(200);
        const QString shots = TestPaths::shotDir();
        QDir().mkpath(shots);
        QVERIFY(w->grab().save(shots + u"/report.png"_s));
        auto *scroll = w->findChild<QScrollArea *>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(100);
        QVERIFY(w->grab().save(shots + u"/report-characters.png"_s));
        w->childList->setCurrentIndex(1);
        QTest::qWait(200);
        QVERIFY(w->grab().save(shots + u"/report-sister.png"_s));
        w->close();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void theTrayItemOpensItToo()
    {
        QAction *item = m_main->frame()->tray()->M_baogao;
        QCOMPARE(item->text(), u"学习报告"_s);
        item->trigger(); // the parent code was given in this run already
        QTRY_VERIFY_WITH_TIMEOUT(shownReport(), 10000);
        ReportWindow *w = shownReport();
        QCOMPARE(w->childList->count(), 2);
        w->close();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
