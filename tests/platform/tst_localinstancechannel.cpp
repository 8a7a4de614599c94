/*
 * Tests the channel by which a running instance hears commands from a later start. A
 * LocalInstanceChannel serves a topic as a socket file of that name in the folder it was given,
 * other channels send strings to that topic, and the handler passed to serve receives each string.
 * Each test works in its own QTemporaryDir, so no two tests share a socket. The tests cover the
 * usual send-then-serve order of a start, the newest server keeping the name, taking over a stale
 * socket file, dropping oversized input, and how the default folder is chosen.
 */
#include "platform/localinstancechannel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestLocalInstanceChannel : public QObject
{
    Q_OBJECT
    const QString kTopic = u"Miroka|formmain"_s;

private Q_SLOTS:
    void carriesCommandsToTheServer()
    {
        QTemporaryDir dir;
        LocalInstanceChannel server(dir.path()), client(dir.path());
        QStringList got;
        QVERIFY(server.serve(kTopic, [&](const QString &c) { got.append(c); }));
        // The topic, including its '|', is used unchanged as the socket's file name.
        QVERIFY(QFile::exists(dir.filePath(kTopic)));
        QVERIFY(client.send(kTopic, u"TOend"_s));
        QVERIFY(client.send(kTopic, u"TOshow"_s));
        // QTRY_COMPARE runs the event loop until the handler has been called, so commands arrive
        // through the server's event processing, in the order they were sent.
        QTRY_COMPARE(got, (QStringList {u"TOend"_s, u"TOshow"_s}));
    }

    void sendingWithoutAServerFails()
    {
        QTemporaryDir dir;
        LocalInstanceChannel client(dir.path());
        // With nothing listening, send returns false at once, so a start can tell that it is the
        // only instance.
        QVERIFY(!client.send(kTopic, u"TOend"_s));
    }

    void theNewestServerWins()
    {
        QTemporaryDir dir;
        // Held by unique_ptr so the older server can be destroyed partway through the test.
        auto older = std::make_unique<LocalInstanceChannel>(dir.path());
        LocalInstanceChannel newer(dir.path()), client(dir.path());
        QStringList olderGot, newerGot;
        QVERIFY(older->serve(kTopic, [&](const QString &c) { olderGot.append(c); }));
        QVERIFY(newer.serve(kTopic, [&](const QString &c) { newerGot.append(c); }));
        QVERIFY(client.send(kTopic, u"TOshow"_s));
        QTRY_COMPARE(newerGot, QStringList {u"TOshow"_s});
        // Waits a little longer so that a stray delivery to the older server would have arrived
        // before the check.
        QTest::qWait(50);
        QVERIFY(olderGot.isEmpty());

        // The older one ending must not take the newer one's socket with it.
        older.reset();
        // This only passes if destroying the older channel left the socket file of the newer one
        // in place.
        QVERIFY(client.send(kTopic, u"TOend"_s));
        QTRY_COMPARE(newerGot.size(), 2);
    }

    // Two starts that cross: each sends before the other serves, so the newer one's word finds
    // nobody. The newer one still wins, whichever of them comes to serve last.
    void crossedStartsStillLetTheNewestWin_data()
    {
        QTest::addColumn<bool>("olderServesLast");
        QTest::newRow("the older one serves last") << true;
        QTest::newRow("the newer one serves last") << false;
    }
    void crossedStartsStillLetTheNewestWin()
    {
        QFETCH(bool, olderServesLast);
        QTemporaryDir dir;
        LocalInstanceChannel older(dir.path()), newer(dir.path()), client(dir.path());
        QStringList olderGot, newerGot;
        // Neither send finds a listener, so each start goes on to serve.
        QVERIFY(!older.send(kTopic, u"TOend"_s));
        QVERIFY(!newer.send(kTopic, u"TOend"_s));
        const auto serveOlder
            = [&] { return older.serve(kTopic, [&](const QString &c) { olderGot.append(c); }); };
        const auto serveNewer
            = [&] { return newer.serve(kTopic, [&](const QString &c) { newerGot.append(c); }); };
        if (olderServesLast) {
            QVERIFY(serveNewer());
            // Serving after the newer one has the name returns false, yet the older handler is
            // still expected below to receive "TOend".
            QVERIFY(!serveOlder());
        } else {
            QVERIFY(serveOlder());
            QVERIFY(serveNewer());
        }
        // In both rows the older one hears the newer one's "TOend" exactly once.
        QTRY_COMPARE(olderGot, QStringList {u"TOend"_s});
        QVERIFY(client.send(kTopic, u"TOshow"_s));
        QTRY_COMPARE(newerGot, QStringList {u"TOshow"_s});
        QTest::qWait(50);
        QCOMPARE(olderGot, QStringList {u"TOend"_s});
    }

    // Starts in their usual order: the older one hears the newer one's word once, not twice.
    void startsInOrderTellTheOlderOnceOnly()
    {
        QTemporaryDir dir;
        LocalInstanceChannel older(dir.path()), newer(dir.path()), client(dir.path());
        QStringList olderGot, newerGot;
        QVERIFY(!older.send(kTopic, u"TOend"_s));
        QVERIFY(older.serve(kTopic, [&](const QString &c) { olderGot.append(c); }));
        QVERIFY(newer.send(kTopic, u"TOend"_s));
        QVERIFY(newer.serve(kTopic, [&](const QString &c) { newerGot.append(c); }));
        QTRY_COMPARE(olderGot, QStringList {u"TOend"_s});
        QVERIFY(client.send(kTopic, u"TOshow"_s));
        QTRY_COMPARE(newerGot, QStringList {u"TOshow"_s});
        // Allows time for a duplicate "TOend" to reach the older one, which the comparison after
        // it would catch.
        QTest::qWait(100);
        QCOMPARE(olderGot, QStringList {u"TOend"_s});
    }

    // A crashed instance leaves its socket file behind; the next start still serves.
    void aStaleSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(kTopic));
        // Binding a socket and closing it without unlinking leaves a file with no listener, as a
        // crashed instance would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // qstrncpy stops at the size of sun_path and always terminates the copied path.
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(dir.filePath(kTopic)));

        LocalInstanceChannel server(dir.path()), client(dir.path());
        // A send to a socket file with no listener fails just as it does with no file.
        QVERIFY(!client.send(kTopic, u"TOend"_s));
        QStringList got;
        // serve must replace the stale file rather than fail to bind its name.
        QVERIFY(server.serve(kTopic, [&](const QString &c) { got.append(c); }));
        QVERIFY(client.send(kTopic, u"TOend"_s));
        QTRY_COMPARE(got, QStringList {u"TOend"_s});
    }

    void aFloodingPeerIsDropped()
    {
        QTemporaryDir dir;
        LocalInstanceChannel server(dir.path()), client(dir.path());
        QStringList got;
        QVERIFY(server.serve(kTopic, [&](const QString &c) { got.append(c); }));
        // send reports success even for 100000 characters; the test checks only what reaches the
        // handler.
        QVERIFY(client.send(kTopic, QString(100000, u'x')));
        QVERIFY(client.send(kTopic, u"TOshow"_s));
        // value() returns an empty string while the list is empty, so the check keeps waiting
        // instead of reading out of range.
        QTRY_COMPARE(got.value(got.size() - 1), u"TOshow"_s);
        for (const QString &c : got)
            QVERIFY(c.size() <= 256);
    }

    void theRuntimeFolderIsPreferred()
    {
        QTemporaryDir dir;
        // An absolute XDG_RUNTIME_DIR is used as it stands.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        QCOMPARE(LocalInstanceChannel::defaultSocketFolder(), dir.path());
        // A relative value is ignored and the system temporary folder is used instead.
        qputenv("XDG_RUNTIME_DIR", "relative/path");
        QCOMPARE(LocalInstanceChannel::defaultSocketFolder(), QDir::tempPath());
    }
};

QTEST_GUILESS_MAIN(TestLocalInstanceChannel)
#include "tst_localinstancechannel.moc"
