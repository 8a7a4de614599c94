/*
 * Drives the timed-events settings tab through its widgets and checks adding, refusing, deleting
 * and saving events, the time-functions master switch, the test and listen buttons, the save
 * button's blinking and a network time check against a loopback server. Fixture owns all shared
 * state, and make() wires it into a TimedSettingsTab::Deps. The callbacks there append to lists
 * that the tests compare afterwards. ScriptedPrompter gives its answers from a list and records
 * the boxes it showed.
 */
#include "clock/timedevents.h"
#include "clock/timedsettingstab.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeclocksetter.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "platform/qthttpclient.h"
#include "platform/tcpconnectivity.h"
#include "settings/settingsrecord.h"
#include "text/gbk.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_TimedSettingsTab : public QObject
{
    Q_OBJECT
private:
    // The tab only points into these members, so each test declares the Fixture before the tab,
    // and the tab is destroyed first.
    struct Fixture
    {
        QTemporaryDir dir;
        SettingsRecord settings = SettingsRecord::defaults();
        TimedEvents events;
        // At 8:15:20 the next whole minute is 8:16, which the tab proposes.
        FakeClock clock {QDateTime(QDate(2024, 5, 6), QTime(8, 15, 20))}; // a Monday
        ScriptedPrompter prompter;
        FakeSoundOutput sound;
        QList<bool> switched;
        QStringList spoken;
        // The answer handed back by chooseFile.
        std::optional<QString> picked; // what the file dialog answers

        std::unique_ptr<TimedSettingsTab> make(Connectivity *network = nullptr,
                                               HttpClient *http = nullptr,
                                               SystemClockSetter *setter = nullptr)
        {
            TimedSettingsTab::Deps deps;
            deps.settings = &settings;
            deps.events = &events;
            deps.eventsFile = TimedEvents::filePath(dir.path());
            deps.clock = &clock;
            deps.prompter = &prompter;
            deps.sound = &sound;
            // The network check gets a 2000 ms time limit.
            deps.network = {network, http, setter, &clock, 2000};
            deps.timeFunctionsSwitched = [this](bool off) { switched.append(off); };
            deps.speakText = [this](const QString &t) { spoken.append(t); };
            // The file dialog answers at once with picked, so no dialog is shown.
            deps.chooseFile = [this](const QStringList &, auto answer) { answer(picked); };
            return std::make_unique<TimedSettingsTab>(deps);
        }
    };

    // setCurrentIndex() alone does not emit activated, which the tab's handlers listen to, so the
    // signal is emitted by hand.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

private Q_SLOTS:
    // "校时" against a web server on the loopback address: the west zone's index 13 goes back
    // to 12, the result line and the success message show the time that was set.
    void checksTheTimeAgainstALocalServer()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The reply waits until the whole header block has arrived; the date header is
                    // written in lower case.
                    if (!socket->peek(4096).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\ndate: Mon, 12 Dec 2011 15:24:58 GMT\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        Fixture f;
        TcpConnectivity network(2000);
        QtHttpClient http;
        FakeClockSetter setter;
        auto tab = f.make(&network, &http, &setter);
        // Entered without a scheme, so the address is completed.
        tab->Combo1->setEditText(u"127.0.0.1:%1"_s.arg(server.serverPort()));
        // Index 1 is the west; with index 13 the click clamps the zone to 12, so 15:24:58 GMT
        // becomes 3:24:58.
        tab->Combo3->setCurrentIndex(1);
        tab->Combo2->setCurrentIndex(13);
        tab->Command3->click();
        QCOMPARE(tab->Combo2->currentText(), u"12"_s);
        // A real socket is involved, so the wait allows up to 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(setter.set.size(), 1, 20000);
        QTRY_VERIFY(tab->Command3->isEnabled());
        QCOMPARE(setter.set[0], QDateTime(QDate(2011, 12, 12), QTime(3, 24, 58)));
        // The delay is 0 because FakeClock does not move during the request.
        QCOMPARE(tab->Label8->text(), u"现在时间： 3:24:58延时：0秒 网络时间： 15:24:58"_s);
        QCOMPARE(tab->Label15->text(), u"今天是:2011-12-12"_s);
        QCOMPARE(f.prompter.texts(), QStringList({u"校时成功！现在时间： 3:24:58"_s}));
        QCOMPARE(f.prompter.boxes[0].title, u"网络校时"_s);
        QVERIFY(tab->Command3->isEnabled());
    }

    void opensWithTodayAndTheNextMinute()
    {
        Fixture f;
        f.events.replace({u"D#7:0:00#早上好#0"_s});
        auto tab = f.make();
        // Five years are offered, the current month has 31 days, and the minute is the next one
        // after 8:15:20.
        QCOMPARE(tab->Combo_Y->count(), 5);
        QCOMPARE(tab->Combo_Y->currentText(), u"2024"_s);
        QCOMPARE(tab->Combo_M->currentText(), u"5"_s);
        QCOMPARE(tab->Combo_D->count(), 31);
        QCOMPARE(tab->Combo_D->currentText(), u"6"_s);
        QCOMPARE(tab->Text_h->text(), u"8"_s);
        QCOMPARE(tab->Text_mm->text(), u"16"_s);
        QCOMPARE(tab->listedEvents(), QStringList({u"D#7:0:00#早上好#0"_s}));
        QCOMPARE(tab->Combo2->currentText(), u"8"_s);
        QCOMPARE(tab->Combo3->currentText(), u"东"_s);
        QCOMPARE(tab->Combo1->count(), 5);
        QCOMPARE(tab->Label15->text(), u"今天是:2024-5-6"_s);
        QVERIFY(tab->Check_XingQi->isChecked());
        QVERIFY(tab->Option1[0]->isChecked());
        // Frame11 starts disabled; in addAndSave, clicking Option2[3] enables it.
        QVERIFY(!tab->Frame11->isEnabled());
        // It fits the settings window's tab page (the window is about 804 × 329 in all).
        QVERIFY2(tab->minimumSizeHint().height() <= 280,
                 qPrintable(QString::number(tab->minimumSizeHint().height())));
        QVERIFY(tab->minimumSizeHint().width() <= 800);
        tab->resize(800, 280);
        QVERIFY(
            tab->grab().save(QDir(TestPaths::programDir()).filePath(u"../tab2.png"_s)));
    }

    void daysOfFebruary_data()
    {
        QTest::addColumn<int>("yearIndex"); // 2024 + index
        QTest::addColumn<int>("days");
        QTest::newRow("2024") << 0 << 29;
        QTest::newRow("2025") << 1 << 28;
        QTest::newRow("2028") << 4 << 29;
    }
    void daysOfFebruary()
    {
        QFETCH(int, yearIndex);
        QFETCH(int, days);
        Fixture f;
        auto tab = f.make();
        // Choosing a year clears the month, and the day list falls back to 30 entries until a
        // month is picked.
        choose(tab->Combo_Y, yearIndex);
        QCOMPARE(tab->Combo_M->currentIndex(), -1);
        QCOMPARE(tab->Combo_D->count(), 30);
        // Index 1 is February, whose day count depends on the leap year.
        choose(tab->Combo_M, 1);
        QCOMPARE(tab->Combo_D->count(), days);
        QCOMPARE(tab->Combo_D->currentIndex(), -1);
    }

    void addRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty reminder")
            << 0 << QString() << u"9"_s << u"0"_s << u"提醒文字不能为空！"_s;
        QTest::newRow("empty address") << 2 << QString() << u"9"_s << u"0"_s << u"网址不能为空！"_s;
        QTest::newRow("hash") << 0 << u"a#b"_s << u"9"_s << u"0"_s
                              << u"文字提醒中， 有禁用字符 # "_s;
        // 8:14 lies before the clock's 8:15:20, so the moment is refused.
        QTest::newRow("minute passed")
            << 0 << u"x"_s << u"8"_s << u"14"_s << u"当前日期或时间已失效！"_s;
    }
    void addRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, payload);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, message);
        Fixture f;
        auto tab = f.make();
        tab->Combo5->setCurrentIndex(kind);
        tab->Text_ding_str->setText(payload);
        tab->Text_h->setText(hour);
        tab->Text_mm->setText(minute);
        tab->Command8->click();
        QCOMPARE(f.prompter.texts(), QStringList({message}));
        QCOMPARE(tab->List2->count(), 0);
        // A refused event never marks the events file as changed.
        QVERIFY(!tab->ownFileChanged());
    }

    // Once an event is added the window's save button blinks: only its colour changes, its own
    // padding and white text stay, so it keeps its size.
    void saveButtonBlinksOnlyItsColour()
    {
        Fixture f;
        auto tab = f.make();
        QPushButton save(u"保 存"_s);
        // Blinking may only append to this sheet, so every sampled sheet must start with it.
        const QString own = u"background: #00C000; color: white; padding: 4px 24px;"_s;
        save.setStyleSheet(own);
        tab->setSaveButton(&save);
        tab->Text_h->setText(u"8"_s);
        tab->Text_ding_str->setText(u"该起床了"_s);
        tab->Command8->click();
        QStringList seen;
        // Six samples taken 110 ms apart must catch at least two different sheets.
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(110);
            seen.append(save.styleSheet());
        }
        seen.removeDuplicates();
        QVERIFY2(seen.size() > 1, qPrintable(seen.join(u" | "_s)));
        for (const QString &sheet : std::as_const(seen))
            QVERIFY2(sheet.startsWith(own), qPrintable(sheet));
    }

    // A picked program path is kept whole; what is typed stays within 39 characters.
    void pickedProgramPathIsWhole()
    {
        Fixture f;
        // The path is longer than 39 characters but must be kept whole.
        const QString path = u"/home/乖宝贝/.local/share/games/a-long-game-folder/bin/game-launcher"_s;
        f.picked = path;
        auto tab = f.make();
        choose(tab->Combo5, TimedEvents::Program);
        QCOMPARE(tab->Text_ding_str->text(), path);
        choose(tab->Combo5, TimedEvents::Reminder);
        // Typed text is cut to 39 characters.
        tab->Text_ding_str->setText(QString(50, u'字'));
        QCOMPARE(tab->Text_ding_str->text().size(), 39);
    }

    // A reminder for the next minute and a weekly event for 日 and 三 are added and saved.
    void addAndSave()
    {
        Fixture f;
        auto tab = f.make();
        // 99 is not accepted as an hour, so the field stays empty.
        tab->Text_h->setText(u"99"_s);
        QVERIFY(tab->Text_h->text().isEmpty());
        tab->Text_h->setText(u"8"_s);
        tab->Text_ding_str->setText(u"该起床了"_s);
        QVERIFY(tab->blinking());
        tab->Command8->click();
        QVERIFY(f.prompter.boxes.isEmpty());
        QVERIFY(tab->Text_ding_str->text().isEmpty());

        tab->Option2[3]->click();
        QVERIFY(tab->Frame11->isEnabled());
        tab->Text_ding_str->setText(u"http://example.org"_s);
        // Switching the kind clears the text and relabels the field.
        choose(tab->Combo5, 2);
        QVERIFY(tab->Text_ding_str->text().isEmpty());
        QCOMPARE(tab->Label14->text(), u"网址："_s);
        tab->Text_ding_str->setText(u"http://example.org"_s);
        tab->Command8->click();
        // A weekly event with no weekday ticked is refused with a question.
        QCOMPARE(f.prompter.texts(), QStringList({u"请选择星期几？"_s}));
        // Ticked in the order 3 then 0, yet the line reads "03": the digits follow the box order.
        tab->Check4[3]->setChecked(true);
        tab->Check4[0]->setChecked(true);
        tab->Command8->click();
        QCOMPARE(tab->listedEvents(),
                 QStringList(
                     {u"2024-5-6#8:16:00#该起床了#0"_s, u"W#03#8:16:00#http://example.org#2"_s}));
        QVERIFY(tab->ownFileChanged());
        // Saving writes the list as GBK with CRLF line endings and puts the same lines into the
        // events table.
        QVERIFY(tab->saveOwnFile());
        QCOMPARE(f.events.entries(), tab->listedEvents());
        QFile file(TimedEvents::filePath(f.dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            file.readAll(),
            Gbk::encode(u"2024-5-6#8:16:00#该起床了#0\r\nW#03#8:16:00#http://example.org#2\r\n"_s));

        tab->List2->setCurrentRow(0);
        // Yes confirms deleting the selected row.
        f.prompter.answers = {true};
        tab->Command10->click();
        QCOMPARE(tab->listedEvents().size(), 1);
        QCOMPARE(f.prompter.boxes.last().title, u"删除定时"_s);
    }

    // Ticking the master switch asks first; No is a clearing, which switches the time on again.
    void masterSwitch()
    {
        Fixture f;
        auto tab = f.make();
        int changes = 0;
        connect(tab.get(), &SettingsTab::settingsChanged, [&] { ++changes; });
        f.prompter.answers = {true};
        // Ticking asks first; Yes switches the time functions off, disables the frames and sets
        // timeFunctionsOff.
        tab->Check_ShiJian->click();
        QCOMPARE(f.prompter.boxes.last().title, u"警告！"_s);
        QCOMPARE(f.switched, QList<bool>({true}));
        QVERIFY(!tab->Frame10->isEnabled() && !tab->Frame9->isEnabled()
                && !tab->Frame2->isEnabled());
        SettingsRecord saved = f.settings;
        tab->copyToSettings(saved);
        QVERIFY(saved.timeFunctionsOff);

        // Clearing the box switches the time functions back on and reports success.
        tab->Check_ShiJian->click(); // cleared
        QCOMPARE(f.prompter.texts().last(), u"时间功能启动成功！"_s);
        QCOMPARE(f.switched, QList<bool>({true, false}));
        QVERIFY(tab->Frame10->isEnabled());

        // Answering No leaves the box unticked and still reports a switch-on, as a clearing would;
        // each of the three clicks emitted settingsChanged.
        f.prompter.answers = {false};
        tab->Check_ShiJian->click();
        QVERIFY(!tab->Check_ShiJian->isChecked());
        QCOMPARE(f.switched, QList<bool>({true, false, false}));
        QCOMPARE(changes, 3);
    }

    void testButtonAndAlarm()
    {
        Fixture f;
        // The spoken text takes its hour, minute and weekday number from this clock.
        f.clock.at = QDateTime(QDate(2011, 12, 5), QTime(10, 17, 42));
        auto tab = f.make();
        tab->Ck_didi->setChecked(false);
        tab->Command2->click();
        QCOMPARE(f.spoken, QStringList({u"今天是星期1 现在时间10点17分"_s}));
        QCOMPARE(f.sound.callsOf(u"tone"_s).size(), 1);

        // Spaces around the path are trimmed; Command9 toggles between starting and stopping the
        // media and changes its label to match.
        tab->Text1->setText(u" /a.mp3 "_s);
        tab->Command9->click();
        QCOMPARE(tab->Command9->text(), u"停止"_s);
        QCOMPARE(f.sound.media, u"/a.mp3"_s);
        tab->Command9->click();
        QCOMPARE(tab->Command9->text(), u"试听"_s);
        QVERIFY(f.sound.media.isEmpty());
    }
};

QTEST_MAIN(tst_TimedSettingsTab)
#include "tst_timedsettingstab.moc"
