/*
 * Checks that DBusNotifier sends reminders over the session bus. A fake notification service
 * records every Notify call it receives. The fake owns the service name on a second connection, so
 * the notifier's calls really cross the bus. The test run needs a private session bus, and the
 * test case is skipped without one. The tests run in order and depend on each other: the rows
 * check one recorded call each, then the service name is dropped and taken back, and last comes a
 * connection that never reached a bus.
 */
#include "platform/dbusnotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// The desktop's notification service, played on a connection of its own to the test's private
// session bus (dbus-run-session), so that every call really crosses the bus.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Holds the arguments of one Notify call, in the order the method receives them.
    struct Call
    {
        QString app;
        uint replaces = 0;
        QString icon;
        QString title;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;

public Q_SLOTS:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &title,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int timeout)
    {
        calls.append({app, replaces, icon, title, body, actions, hints, timeout});
        // Returns the count after appending, so the ids handed back start at 1 and go up by one
        // per call.
        return uint(calls.size());
    }
};

class tst_DBusNotifier : public QObject
{
    Q_OBJECT

    FakeNotifications m_service;
    // This connection is never opened; initTestCase replaces it with a real connection to the
    // session bus.
    QDBusConnection m_desktop {u"unused"_s};

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        // A separate named connection owns the service, so the notifier, on the default session
        // connection, reaches it through the bus daemon.
        m_desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"desktop"_s);
        QVERIFY(m_desktop.registerObject(QString::fromUtf16(DBusNotifier::kPath), &m_service,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(m_desktop.registerService(QString::fromUtf16(DBusNotifier::kService)));
    }

    void sendsTheReminder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        // Plain text goes into the body unchanged.
        QTest::newRow("reminder") << u"定时提醒：2024-5-6 8:15:00"_s << u"该起床了"_s
                                  << u"该起床了"_s;
        // A service that reads markup must show what the parent typed, not bold text.
        QTest::newRow("markup characters")
            << u"定时提醒"_s << u"<b>喝水</b> & 吃药"_s << u"&lt;b&gt;喝水&lt;/b&gt; &amp; 吃药"_s;
        // No text gives an empty body; the call is still made.
        QTest::newRow("empty text") << u"定时提醒"_s << QString() << QString();
    }
    void sendsTheReminder()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, body);
        // calls keeps growing across data rows, so each row starts from an empty list.
        m_service.calls.clear();
        DBusNotifier notifier(u"Miroka"_s, u"io.github.miroka.Miroka"_s);
        QVERIFY(notifier.notify(title, text));
        // The call reaches the fake through the event loop, so the check waits instead of reading
        // at once.
        QTRY_COMPARE(m_service.calls.size(), 1);
        const FakeNotifications::Call &call = m_service.calls.first();
        QCOMPARE(call.app, u"Miroka"_s);
        // replaces 0 asks for a new notification. urgency 1 is the normal level, and timeout -1
        // leaves the display time to the server.
        QCOMPARE(call.replaces, 0u);
        QCOMPARE(call.icon, u"io.github.miroka.Miroka"_s);
        QCOMPARE(call.title, title);
        QCOMPARE(call.body, body);
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"io.github.miroka.Miroka"_s);
        QCOMPARE(call.hints.value(u"urgency"_s).toInt(), 1);
        QCOMPARE(call.timeout, -1);
    }

    // Without a service the call is handed over and dropped: nothing waits, nothing breaks.
    void noServiceDoesNotHoldTheProgram()
    {
        // Only the name is dropped; the object stays registered, ready for when the name is taken
        // back.
        QVERIFY(m_desktop.unregisterService(QString::fromUtf16(DBusNotifier::kService)));
        // Waits until the bus daemon itself no longer lists the name.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString::fromUtf16(DBusNotifier::kService)));
        DBusNotifier notifier(u"Miroka"_s, u"io.github.miroka.Miroka"_s);
        // Each call still reports success: notify only hands the message to the bus and does not
        // wait for a reply.
        for (int i = 0; i < 20; ++i)
            QVERIFY(notifier.notify(u"定时提醒"_s, u"该起床了"_s));
        QCoreApplication::processEvents();
        // Takes the name back, so tests run afterwards find the service again.
        QVERIFY(m_desktop.registerService(QString::fromUtf16(DBusNotifier::kService)));
    }

    void noBusSaysSo()
    {
        // Calling notify on a connection that never reached a bus returns false rather than
        // blocking or crashing.
        DBusNotifier notifier(u"Miroka"_s, QString(), QDBusConnection(u"never connected"_s));
        QVERIFY(!notifier.notify(u"定时提醒"_s, u"该起床了"_s));
    }
};

QTEST_GUILESS_MAIN(tst_DBusNotifier)
#include "tst_dbusnotifier.moc"
