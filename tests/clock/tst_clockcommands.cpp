/*
 * Runs the built miroka-tool binary with its clock subcommands and compares what it prints on
 * stdout. run() waits for the tool inside a local event loop, so that a server living in this
 * thread can answer the tool's requests. The announce cases check the spoken sentence,
 * timed-events lists the events due at a given second, and network-time reads the time from an
 * HTTP server's Date header.
 */
#include "testpaths.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The clock commands of the companion, run as the real binary.
class tst_ClockCommands : public QObject
{
    Q_OBJECT
private:
    // Runs the tool while this thread's events go on (a loopback server may have to answer).
    static QString run(const QStringList &args, int *exitCode = nullptr)
    {
        QProcess tool;
        // QProcess::start is asynchronous, so finished cannot fire before the connection below is
        // made.
        tool.start(TestPaths::programDir() + u"/miroka-tool"_s, args);
        QEventLoop loop;
        connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
        // If the tool failed to start it is already NotRunning; entering the loop then would wait
        // forever.
        if (tool.state() != QProcess::NotRunning)
            loop.exec();
        if (exitCode)
            *exitCode = tool.exitCode();
        // Only stdout is compared; the tool's stderr is left out of the result.
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

private Q_SLOTS:
    void announce_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        QTest::newRow("defaults") << QStringList {u"2011-12-05 15:00:00"_s}
                                  << u"今天是星期1 现在时间15点整\n"_s;
        QTest::newRow("all options") << QStringList {u"2011-12-04 09:30:00"_s, u"--date"_s,
                                                     u"--half"_s, u"--greeting"_s, u"小朋友们好"_s}
                                     << u"小朋友们好今天是2011年12月4日星期天 现在时间9点半\n"_s;
        QTest::newRow("no weekday")
            << QStringList {u"2011-12-05 08:00:00"_s, u"--date"_s, u"--no-weekday"_s}
            << u"2011年12月5日 现在时间8点整\n"_s;
        // With the default of hourly announcements only, a half hour prints nothing at all, so the
        // expected output is empty.
        QTest::newRow("half hour, hourly only")
            << QStringList {u"2011-12-05 09:30:00"_s} << QString();
    }
    void announce()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QCOMPARE(run(QStringList {u"announce"_s} + args), output);
    }

    void timedEvents()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Time.dat"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // GBK: 吃药 is B3 D4 D2 A9.
        f.write("W#03#9:0:00#\xb3\xd4\xd2\xa9#0\r\nD#9:0:00#/usr/bin/true#1\r\nD#9:1:00#x#0\r\n");
        f.close();
        // The W record is due on the 5th and not on the 6th; the second D record at 9:1:00 is
        // never due at 9:00.
        QCOMPARE(run({u"timed-events"_s, path, u"2024-05-05 09:00:00"_s}),
                 u"0\t吃药\n1\t/usr/bin/true\n"_s);
        QCOMPARE(run({u"timed-events"_s, path, u"2024-05-06 09:00:00"_s}), u"1\t/usr/bin/true\n"_s);
        // One second past the listed time, nothing is due: events match only on their exact
        // second.
        QCOMPARE(run({u"timed-events"_s, path, u"2024-05-06 09:00:01"_s}), QString());
    }

    void networkTime()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // Waits until the blank line that ends the headers has arrived before
                    // answering.
                    if (!socket->peek(4096).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    // Only the Date header matters: the tool does not follow the redirect to the
                    // Location address.
                    socket->write("HTTP/1.1 301 Moved\r\nLocation: https://elsewhere/\r\n"
                                  "Date: Mon, 12 Dec 2011 16:10:00 GMT\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        int code = -1;
        const QString out
            = run({u"network-time"_s, u"127.0.0.1:%1"_s.arg(server.serverPort()), u"+8"_s}, &code);
        QCOMPARE(code, 0);
        // The request takes well under a second here.
        QVERIFY2(out == u"2011-12-13 00:10:00\n"_s || out == u"2011-12-13 00:10:01\n"_s,
                 qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(tst_ClockCommands)
#include "tst_clockcommands.moc"
