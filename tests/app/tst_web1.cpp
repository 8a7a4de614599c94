/*
 * Tests how pages are shown through the separate page helper and what happens without it. Some
 * tests run the real helper binary against a loopback web server and check the JSON report it
 * prints once the page has loaded. Others drive the frame through a FrameFixture, with a shell
 * wrapper in place of the helper that writes the helper's process id and report into the fixture
 * folder. init skips every helper-dependent test when the helper binary is not executable. The
 * loopback server answers from the test thread, so every wait here keeps the event loop running.
 */
#include "app/mainmenu.h"
#include "app/web1.h"
#include "framefixture.h"
#include "platform/tcpconnectivity.h"
#include "testpaths.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for a real page load: 60 s. It is used both for a helper run and for a page window
// to appear or go.
constexpr int kLoadMs = 60000;

// A web server on the loopback address that answers every request with one small page and
// remembers the paths asked for.
class LoopbackServer : public QObject
{
public:
    // Request targets in arrival order, taken from each request line; "GET /page HTTP/1.1" records
    // "/page".
    QStringList paths;

    LoopbackServer()
    {
        // Listens on a port the system picks on the loopback interface; url() reads that port
        // back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued connections, so all of them
            // are drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Answers on the first chunk of data that arrives, taking its first line as the
                // request line.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // value() returns an empty array for a missing part, so a short or malformed
                    // request line records an empty path instead of failing.
                    const QList<QByteArray> first = request.split('\n').value(0).split(' ');
                    paths.append(QString::fromLatin1(first.value(1)));
                    // The Chinese text checks that UTF-8 survives end to end. Content-Length is
                    // the UTF-8 byte count, not the character count.
                    const QByteArray body
                        = QStringLiteral(
                              "<html><head><meta charset=\"utf-8\"><title>page</title></head>"
                              "<body><h1>MIROKA-LOOPBACK 拼音</h1></body></html>")
                              .toUtf8();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // The response is complete once written; the socket is freed when the peer
                    // disconnects.
                    socket->disconnectFromHost();
                });
                // Each socket is also the context of its own connections, so they end when it is
                // deleted.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
};

// Path of the built page helper; init uses whether it is executable to decide if helper tests can
// run.
const QString kHelper = TestPaths::programDir() + QStringLiteral("/miroka-web");

QString sizeText(const QSize &s)
{
    // A 1920 by 1080 size gives "1920x1080", the same form as the helper's report fields.
    return u"%1x%2"_s.arg(s.width()).arg(s.height());
}

// Runs the real helper until it has loaded the page; its report, or an empty object.
QJsonObject runHelper(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess helper;
    // The helper's stderr goes to the test log, so stdout carries only the JSON report.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --print-loaded goes before the caller's arguments so the helper prints its report and quits
    // after the load.
    helper.start(kHelper, QStringList {u"--print-loaded"_s} + arguments);
    // The loopback server answers from this thread: wait with the event loop running.
    if (!QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, kLoadMs)) {
        // After a timeout the helper is killed and reaped before QProcess goes out of scope; its
        // stdout is then usually not a full report.
        helper.kill();
        helper.waitForFinished();
    }
    if (exitCode)
        *exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    // Empty or invalid JSON yields a null document, whose object() is empty; callers test for
    // that.
    return QJsonDocument::fromJson(helper.readAllStandardOutput()).object();
}

// Puts a miroka-web into the fixture's program folder that runs the real helper, reports what
// it loaded into report.json (with --print-loaded the helper quits once the page is there) and
// leaves its process id in helper.pid.
void installHelper(FrameFixture &f, bool quitAfterLoad)
{
    // The wrapper takes the place the frame launches the helper from, under the fixture's program
    // folder.
    const QString path = web1::helperPath(f.program);
    // The script writes its own pid, then execs the helper, so the helper keeps that pid. The
    // frame's arguments pass through unchanged, and stdout lands in report.json. Without
    // quitAfterLoad the helper stays until its window is closed.
    FrameFixture::put(
        path,
        u"#!/bin/sh\necho $$ > '%1/helper.pid'\nexec '%2' %3 \"$@\" > '%1/report.json'\n"_s
            .arg(f.dir.path(), kHelper, quitAfterLoad ? u"--print-loaded"_s : QString())
            .toUtf8());
    // Owner execute permission is required for the frame to start the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QJsonObject report(FrameFixture &f)
{
    QFile file(f.dir.filePath(u"report.json"_s));
    // If the helper never ran there is no file; the empty object makes every value() below compare
    // as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestWeb1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        const QByteArray test = QTest::currentTestFunction();
        // These tests use no real helper, so a build without it still runs them.
        if (test.startsWith("withoutHelper") || test == "connectivityCheck"
            || test == "mapOfflineSaysSoAndStays" || test == "helpWithoutDefaultBrowser")
            return;
        if (!QFileInfo(kHelper).isExecutable())
            QSKIP("built without Qt WebEngine: pages go to the default browser");
    }

    void helperShowsALocalPage()
    {
        LoopbackServer server;
        // "--" ends the options, so the address can never be read as an option.
        const QJsonObject r = runHelper({u"--caption=Miroka"_s, u"--"_s, server.url(u"/page"_s)});
        QCOMPARE(r.value(u"ok"_s).toBool(), true);
        QVERIFY(r.value(u"text"_s).toString().contains(u"MIROKA-LOOPBACK 拼音"_s));
        QCOMPARE(r.value(u"title"_s).toString(), u"page"_s);
        QCOMPARE(server.paths.value(0), u"/page"_s);
        QCOMPARE(r.value(u"caption"_s).toString(), u"Miroka"_s);
        QCOMPARE(r.value(u"onTop"_s).toBool(), true);
        // The expected size is three quarters of the available area. For example, 1920x1040 gives
        // 1440x780.
        const QStringList available = r.value(u"available"_s).toString().split(u'x');
        QCOMPARE(r.value(u"size"_s).toString(),
                 sizeText(QSize(available.value(0).toInt(), available.value(1).toInt()) * 3 / 4));
    }

    void helperGrowsTheMapPage()
    {
        LoopbackServer server;
        const QJsonObject r
            = runHelper({u"--map"_s, u"--caption=Miroka"_s, u"--"_s, server.url(u"/map"_s)});
        // With --map, the helper adds its own map caption to the given caption.
        QCOMPARE(r.value(u"caption"_s).toString(), u"Miroka-3D环球城市风景地图【台湾101大楼】"_s);
        // The map window is grown to the full screen at the top left corner.
        QCOMPARE(r.value(u"size"_s).toString(), r.value(u"screen"_s).toString());
        QCOMPARE(r.value(u"position"_s).toString(), u"0,0"_s);
    }

    void helperRefusesOtherAddresses_data()
    {
        QTest::addColumn<QString>("address");
        // Rows cover non-http schemes, an address that looks like an option, and no address at
        // all.
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/x"_s;
        QTest::newRow("data") << u"data:text/html,<h1>x</h1>"_s;
        QTest::newRow("option") << u"--help"_s;
        QTest::newRow("none") << QString();
    }
    void helperRefusesOtherAddresses()
    {
        QFETCH(QString, address);
        int code = 0;
        const QJsonObject r = runHelper({u"--caption=Miroka"_s, u"--"_s, address}, &code);
        // Exit code 2 with an empty report shows the address was refused before anything loaded.
        QCOMPARE(code, 2);
        QVERIFY(r.isEmpty());
    }

    // The charts wait modally for the helper; closing starts Timer12, which restarts nothing
    // because this is not the map.
    void pronunciationChartWaitsForTheHelper()
    {
        LoopbackServer server;
        FrameFixture f;
        installHelper(f, true);
        PageAddresses pages;
        pages.maleChart = server.url(u"/male"_s);
        f.frame->setPages(pages);
        int restarts = 0;
        // Restarts are counted here instead of being performed.
        f.frame->restart = [&] { ++restarts; };
        bool modal = false;
        bool running = false;
        int ticks = 0;
        QTimer tick; // the program keeps handling events while it waits
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        f.frame->OpenPronunciationChart(false);
        // The window shows and the call returns; the helper quits once the page is there.
        QTRY_VERIFY_WITH_TIMEOUT(f.frame->browserWindow(), kLoadMs);
        if (web1 *w = f.frame->browserWindow()) {
            // Modal state and helper state are sampled while the window exists. They are asserted
            // only after it has gone, so the window can close first.
            modal = w->isModal() && QApplication::activeModalWidget() == w;
            running = w->helperRunning();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->browserWindow(), kLoadMs);
        QVERIFY(modal);
        QVERIFY(running);
        QVERIFY(ticks > 0);
        QVERIFY(report(f).value(u"text"_s).toString().contains(u"MIROKA-LOOPBACK"_s));
        QCOMPARE(report(f).value(u"caption"_s).toString(), RunState::programTitle());
        // The connectivity check was asked exactly once, for the chart address.
        QCOMPARE(f.network.asked, QList<QUrl>({QUrl(pages.maleChart)}));
        // With the helper present, nothing goes to the default browser.
        QVERIFY(f.browser.opened.isEmpty());
        QVERIFY(f.frame->Timer12.isActive());
        // Restarts are counted again after 1300 ms, so a restart set off by Timer12 within that
        // time would be seen.
        QTest::qWait(1300);
        QCOMPARE(restarts, 0);
    }

    void mapRestartsTheProgramAfterItCloses()
    {
        LoopbackServer server;
        FrameFixture f;
        installHelper(f, true);
        PageAddresses pages;
        pages.map = server.url(u"/map"_s);
        f.frame->setPages(pages);
        // exitAllowed starts false; the map path must set it back to true by the time of the
        // restart.
        f.state.exitAllowed = false;
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        f.window->show();
        bool mainHidden = false;
        // A zero-delay timer samples the main window's visibility at the next pass of the event
        // loop after this point.
        QTimer::singleShot(0, [&] { mainHidden = !f.window->isVisible(); });
        f.frame->OpenMap();
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->browserWindow(), kLoadMs);
        QVERIFY(mainHidden);
        QVERIFY(f.state.map3d);
        QCOMPARE(report(f).value(u"caption"_s).toString(),
                 RunState::programTitle() + QString::fromUtf16(web1::kMapCaption));
        QCOMPARE(report(f).value(u"size"_s).toString(), report(f).value(u"screen"_s).toString());
        // No restart happens while the map closes; exactly one follows within 3 s.
        QCOMPARE(restarts, 0);
        QTRY_COMPARE_WITH_TIMEOUT(restarts, 1, 3000);
        QVERIFY(f.state.exitAllowed);
    }

    void suggestionPageIsNotADialog()
    {
        LoopbackServer server;
        FrameFixture f;
        installHelper(f, true);
        PageAddresses pages;
        // The suggestion page is the support site address with "jianyi" appended, as the url check
        // below shows.
        pages.supportSite = server.url(u"/site/"_s);
        f.frame->setPages(pages);
        f.frame->OpenSuggestion(); // returns at once
        // A QPointer becomes null when the window is deleted; the tests use this to detect that it
        // closed.
        QPointer<web1> w = f.frame->browserWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QVERIFY(w->helperRunning());
        QCOMPARE(w->url(), QUrl(server.url(u"/site/jianyi"_s)));
        // The helper quits after the load: the window closes with it.
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), kLoadMs);
        QVERIFY(server.paths.contains(u"/site/jianyi"_s));
        QVERIFY(f.frame->Timer12.isActive());
    }

    // Another page, or the program, closing the window ends the helper's window with it.
    void closingTheWindowEndsTheHelper()
    {
        LoopbackServer server;
        FrameFixture f;
        // Here the helper stays after the load, so closing the window is the only thing that can
        // end it.
        installHelper(f, false);
        PageAddresses pages;
        pages.supportSite = server.url(u"/site/"_s);
        f.frame->setPages(pages);
        f.frame->OpenSuggestion();
        QPointer<web1> w = f.frame->browserWindow();
        QVERIFY(w);
        // A request reaching the server shows the helper is running; the wrapper wrote the pid
        // before exec.
        QTRY_VERIFY_WITH_TIMEOUT(server.paths.contains(u"/site/jianyi"_s), kLoadMs);
        QFile pidFile(f.dir.filePath(u"helper.pid"_s));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        // /proc/<pid> exists only while that process is alive.
        const QString proc = u"/proc/"_s + QString::fromLatin1(pidFile.readAll().trimmed());
        QVERIFY(QFileInfo::exists(proc));
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
        // The helper process must go after the window closes, not only the window itself.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(proc), 10000);
    }

    void withoutHelperPagesGoToTheDefaultBrowser_data()
    {
        QTest::addColumn<bool>("map");
        QTest::newRow("chart") << false;
        QTest::newRow("map") << true;
    }
    void withoutHelperPagesGoToTheDefaultBrowser()
    {
        QFETCH(bool, map);
        FrameFixture f;
        PageAddresses pages;
        // Port 1 addresses are never fetched: without a helper, the fake browser only records what
        // it was asked to open.
        pages.maleChart = u"http://127.0.0.1:1/male"_s;
        pages.map = u"http://127.0.0.1:1/map"_s;
        f.frame->setPages(pages);
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        if (map)
            f.frame->OpenMap();
        else
            f.frame->OpenPronunciationChart(false);
        QCOMPARE(f.browser.opened, QList<QUrl>({QUrl(map ? pages.map : pages.maleChart)}));
        QVERIFY(!f.frame->browserWindow());
        // Even when opened in the default browser, the map path restarts the program once; a chart
        // never does.
        QTRY_COMPARE_WITH_TIMEOUT(restarts, map ? 1 : 0, 3000);
    }

    // Offline the map does not open at all: the child stays in the program, which goes on.
    void mapOfflineSaysSoAndStays()
    {
        FrameFixture f;
        PageAddresses pages;
        pages.map = u"http://127.0.0.1:1/map"_s;
        f.frame->setPages(pages);
        // The fake network reports every address as unreachable.
        f.network.online = false;
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        f.window->show();
        // Triggering the menu action runs the same path a user's click would.
        f.frame->menu()->M_3d->trigger();
        QCOMPARE(f.network.asked, QList<QUrl>({QUrl(pages.map)}));
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].text, u"抱歉，请联网才能使用此功能"_s);
        QCOMPARE(f.prompter.boxes[0].title, u"未联网！"_s);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.state.map3d);
        QVERIFY(f.browser.opened.isEmpty());
        QVERIFY(!f.frame->browserWindow());
        QTest::qWait(1300);
        QCOMPARE(restarts, 0);
    }

    // "使用帮助" without a default browser: the program's own page window shows the help page
    // the program ships, after saying why; without that window too, the parent learns where the
    // page is.
    void helpWithoutDefaultBrowser_data()
    {
        QTest::addColumn<bool>("helper");
        QTest::newRow("own page window") << true;
        QTest::newRow("no page window either") << false;
    }
    void helpWithoutDefaultBrowser()
    {
        QFETCH(bool, helper);
        // init does not skip this test, so only the row that needs the real helper is skipped
        // here.
        if (helper && !QFileInfo(kHelper).isExecutable())
            QSKIP("built without Qt WebEngine");
        FrameFixture f;
        // The fake default browser fails to open, which forces the fallback paths.
        f.browser.works = false;
        if (helper)
            installHelper(f, true);
        // The shipped help page is copied into the program folder. The frame then copies it into
        // the user folder and offers that copy.
        QVERIFY(QFile::copy(TestPaths::sourceDir() + QStringLiteral("/data/help/help.html"),
                            f.program + u"/help.html"_s));
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        f.frame->menu()->M_help_01->trigger();
        const QString copy = QDir(f.state.userFolder).filePath(u"help.html"_s);
        QCOMPARE(f.browser.opened, QList<QUrl>({QUrl::fromLocalFile(copy)}));
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].title, u"使用帮助"_s);
        if (!helper) {
            QCOMPARE(f.prompter.boxes[0].text,
                     u"这台电脑没有默认的浏览器，打不开帮助页。\n帮助页在："_s + copy);
            QVERIFY(!f.frame->browserWindow());
            return;
        }
        QCOMPARE(f.prompter.boxes[0].text,
                 u"这台电脑没有默认的浏览器，帮助页在本程序自己的窗口里打开。"_s);
        QTRY_VERIFY_WITH_TIMEOUT(f.frame->browserWindow(), kLoadMs);
        // The window appears and then goes, because the wrapper's helper quits after the load.
        QTRY_VERIFY_WITH_TIMEOUT(!f.frame->browserWindow(), kLoadMs);
        // The real engine loaded the page, which tells what the buttons do.
        const QString text = report(f).value(u"text"_s).toString();
        QVERIFY2(text.contains(u"“播放”朗读拾字栏里的文字"_s), qPrintable(text.left(300)));
        QVERIFY(text.contains(u"大字的左边显示这个字的部首、笔画、繁体和五笔编码"_s));
        QCOMPARE(report(f).value(u"caption"_s).toString(), RunState::programTitle());
        QTest::qWait(1300);
        QCOMPARE(restarts, 0);
    }

    void connectivityCheck()
    {
        LoopbackServer server;
        TcpConnectivity network(2000);
        // Turns the asynchronous check into a blocking call by running the event loop until the
        // callback answers.
        const auto reachable = [&](const QUrl &url) {
            std::optional<bool> answer;
            QObject context;
            network.checkReachable(url, &context, [&](bool up) { answer = up; });
            // qFatal stops the run so that an empty optional is never dereferenced.
            if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
                qFatal("the connectivity check never answered");
            return *answer;
        };
        QVERIFY(reachable(QUrl(server.url(u"/"_s))));
        // Listening and then closing yields a loopback port with, most likely, nobody listening on
        // it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QVERIFY(!reachable(QUrl(u"http://127.0.0.1:%1/"_s.arg(port))));
        // An address that does not parse is reported as unreachable, not as an error.
        QVERIFY(!reachable(QUrl(u"not an address"_s)));
    }
};

QTEST_MAIN(TestWeb1)
#include "tst_web1.moc"
