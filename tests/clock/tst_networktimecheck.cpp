/*
 * Runs NetworkTimeCheck against a small HTTP server on the loopback address and checks how a Date
 * header becomes the local time set in a chosen zone, how the request's round trip is added as
 * delay, and how each kind of failure is reported. Every check is built from a connectivity probe,
 * an HTTP client, a clock setter, a clock and a time limit in milliseconds, then run with an
 * address and a zone offset in hours. The server's onRequest hook lets a test move FakeClock
 * forward while the request is open, so the measured delay is exact. The static text, zone,
 * address and header helpers are tested on their own.
 */
#include "clock/networktimecheck.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeclocksetter.h"
#include "doubles/fakeconnectivity.h"
#include "platform/qthttpclient.h"
#include "platform/tcpconnectivity.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// A web server on the loopback address that answers every request with the header lines the
// test sets, or never answers at all.
class LoopbackServer : public QObject
{
public:
    // Lines written between the status line and the closing blank line; each must end in CRLF,
    // since the reply only appends Connection: close and the blank line.
    QByteArray headers = "Content-Length: 0\r\n";
    // When true, complete requests are still buffered but never answered, so the client runs into
    // its time limit.
    bool silent = false;
    // Bytes of each answered request, gathered up to the read that brought its blank line, in
    // arrival order.
    QList<QByteArray> requests;
    // Counts accepted connections, so a test can prove that no server was contacted.
    int connections = 0;
    // Runs after the request is recorded and before the reply is written, so anything it does to
    // the clock falls inside the client's timing.
    std::function<void()> onRequest;

    LoopbackServer()
    {
        // Any free port is taken; address() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                // Parented to the server object, so sockets are deleted with it.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // A request can arrive in several reads, so bytes are gathered per socket
                    // until the header block's blank line is seen.
                    m_buffer[socket] += socket->readAll();
                    if (!m_buffer[socket].contains("\r\n\r\n") || silent)
                        return;
                    // take() removes the buffer entry, so a later socket at the same address
                    // starts empty.
                    requests.append(m_buffer.take(socket));
                    if (onRequest)
                        onRequest();
                    // Exactly one reply per connection, and then the server closes it.
                    socket->write("HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const
    {
        // Only the port changes between runs; the path is fixed.
        return u"http://127.0.0.1:%1/stime.asp"_s.arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffer;
};

class tst_NetworkTimeCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the Date header without its CRLF, the zone in hours (east positive) and the
    // expected local time. Example: 16:10:00 GMT plus 8 hours is 00:10:00 on the next day, plus
    // the 2 s delay gives 00:10:02.
    void zones_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("local");
        QTest::newRow("东8区, same day")
            << QByteArray("Date: Mon, 12 Dec 2011 15:24:58 GMT") << 8 << u"2011-12-12 23:25:00"_s;
        QTest::newRow("东8区, next day")
            << QByteArray("Date: Mon, 12 Dec 2011 16:10:00 GMT") << 8 << u"2011-12-13 00:10:02"_s;
        QTest::newRow("西5区, day before")
            << QByteArray("Date: Mon, 12 Dec 2011 02:00:00 GMT") << -5 << u"2011-12-11 21:00:02"_s;
        QTest::newRow("lower-case header")
            << QByteArray("date: Mon, 12 Dec 2011 15:24:58 GMT") << 0 << u"2011-12-12 15:25:00"_s;
    }
    // The server's clock in the chosen zone, plus the two seconds the request took.
    void zones()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, zone);
        QFETCH(QString, local);
        LoopbackServer server;
        // The Date line needs its own CRLF before the fixed Content-Length line.
        server.headers = header + "\r\nContent-Length: 0\r\n";
        FakeClock clock(QDateTime(QDate(2011, 12, 12), QTime(20, 0, 0, 700)));
        // The clock jumps 2000 ms while the request is open, which yields delaySeconds of 2 and
        // the two extra seconds in every expected time.
        server.onRequest = [&] { clock.advance(2000); };
        TcpConnectivity network(2000);
        QtHttpClient http;
        FakeClockSetter setter;
        // 5000 is the time limit in milliseconds.
        NetworkTimeCheck check({&network, &http, &setter, &clock, 5000});
        const auto outcome = check.run(server.address(), zone);
        QCOMPARE(outcome.status, NetworkTimeCheck::Outcome::Status::Succeeded);
        QCOMPARE(outcome.delaySeconds, 2);
        // A successful run sets the clock exactly once.
        QCOMPARE(setter.set.size(), 1);
        QCOMPARE(setter.set[0].toString(u"yyyy-MM-dd HH:mm:ss"_s), local);
        QCOMPARE(outcome.newTime, setter.set[0]);

        QCOMPARE(server.requests.size(), 1);
        const QByteArray request = server.requests[0];
        // The request must ask for a fresh answer and close the connection.
        QVERIFY(request.startsWith("GET /stime.asp HTTP/1.1\r\n"));
        QVERIFY(request.contains("If-Modified-Since: 0\r\n"));
        QVERIFY(request.contains("Cache-Control: no-cache\r\n"));
        QVERIFY(request.contains("Connection: close\r\n"));
    }

    void resultTexts()
    {
        NetworkTimeCheck::Outcome outcome;
        outcome.newTime = QDateTime(QDate(2011, 12, 12), QTime(23, 25, 0));
        outcome.delaySeconds = 2;
        outcome.serverTime = u"15:24:58"_s;
        QCOMPARE(NetworkTimeCheck::resultLine(outcome),
                 u"现在时间： 23:25:00延时：2秒 网络时间： 15:24:58"_s);
        QCOMPARE(NetworkTimeCheck::successMessage(outcome), u"校时成功！现在时间： 23:25:00"_s);
        QCOMPARE(NetworkTimeCheck::todayLine(outcome.newTime.date()), u"今天是:2011-12-12"_s);
        // Zone index 13 means 13 hours east, but in the west it is clamped to 12.
        QCOMPARE(NetworkTimeCheck::zoneOffset(false, 13), -12);
        QCOMPARE(NetworkTimeCheck::zoneOffset(true, 13), 13);
        QCOMPARE(NetworkTimeCheck::completeAddress(u" www.ntsc.ac.cn "_s),
                 u"http://www.ntsc.ac.cn"_s);
        QCOMPARE(NetworkTimeCheck::completeAddress(u"HTTPS://a.b/"_s), u"HTTPS://a.b/"_s);
    }

    // Failures: no connection asks no server; no Date header, a silent server (after the time
    // limit) and a refused clock give the error message with a number and a description.
    void failures()
    {
        LoopbackServer server;
        FakeClock clock;
        TcpConnectivity network(2000);
        QtHttpClient http;
        FakeClockSetter setter;

        FakeConnectivity offline;
        offline.online = false;
        auto outcome
            = NetworkTimeCheck({&offline, &http, &setter, &clock, 5000}).run(server.address(), 8);
        // With no connection the run stops early; the wait lets any stray connection arrive so
        // that the zero count means something.
        QCOMPARE(outcome.status, NetworkTimeCheck::Outcome::Status::NoNetwork);
        QTest::qWait(50);
        QCOMPARE(server.connections, 0);

        // A 300 ms limit keeps the silent-server case short.
        NetworkTimeCheck check({&network, &http, &setter, &clock, 300});
        // A reply without a Date header fails with a nonzero error number.
        outcome = check.run(server.address(), 8); // only Content-Length
        QCOMPARE(outcome.status, NetworkTimeCheck::Outcome::Status::Failed);
        QVERIFY(NetworkTimeCheck::errorMessage(outcome).startsWith(
            u"获取网络时间时发生错误，请选择其它网址\r\n\r\n错误原因:"_s));
        QVERIFY(outcome.errorNumber != 0);

        server.silent = true;
        outcome = check.run(server.address(), 8);
        QCOMPARE(outcome.status, NetworkTimeCheck::Outcome::Status::Failed);
        // An unanswered request ends as a timeout error.
        QCOMPARE(outcome.errorNumber, ETIMEDOUT);

        server.silent = false;
        server.headers = "Date: Mon, 12 Dec 2011 15:24:58 GMT\r\nContent-Length: 0\r\n";
        // The setter refuses, so even a readable time ends as a failure carrying the setter's
        // number and text.
        setter.answer = {false, EPERM, u"Operation not permitted"_s};
        // Without a scheme the address is completed with http://.
        outcome = check.run(server.address().mid(7), 8);
        QCOMPARE(outcome.status, NetworkTimeCheck::Outcome::Status::Failed);
        QCOMPARE(
            NetworkTimeCheck::errorMessage(outcome),
            u"获取网络时间时发生错误，请选择其它网址\r\n\r\n错误原因:1 Operation not permitted"_s);
        QVERIFY(QNetworkTimeCheckDefaultTimeout());
    }

    void dateHeaders_data()
    {
        QTest::addColumn<QByteArray>("headers");
        // An empty expectation means parseDateHeader must return nothing.
        QTest::addColumn<QString>("parsed"); // empty: unreadable
        QTest::newRow("plain") << QByteArray("Server: x\r\nDate: Mon, 12 Dec 2011 15:24:58 GMT\r\n")
                               << u"2011-12-12 15:24:58"_s;
        // Expected unreadable: both the day and the hour have a single digit.
        QTest::newRow("upper case, short hour")
            << QByteArray("DATE: Sun, 1 Jan 2012 0:00:00 GMT\r\n") << QString();
        QTest::newRow("no date") << QByteArray("Server: x\r\n") << QString();
        QTest::newRow("garbled month")
            << QByteArray("Date: Mon, 12 Foo 2011 15:24:58 GMT\r\n") << QString();
    }
    void dateHeaders()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, parsed);
        const auto time = NetworkTimeCheck::parseDateHeader(headers);
        QCOMPARE(bool(time), !parsed.isEmpty());
        if (time)
            QCOMPARE(QDateTime(time->date, time->time).toString(u"yyyy-MM-dd HH:mm:ss"_s), parsed);
    }

private:
    // Pins the default time limit to 10000 ms.
    static bool QNetworkTimeCheckDefaultTimeout() { return NetworkTimeCheck::kTimeoutMs == 10000; }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(tst_NetworkTimeCheck)
#include "tst_networktimecheck.moc"
