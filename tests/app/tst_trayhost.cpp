#include "app/trayicon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's type macros would rename the generated meta-object code's types.
#undef Bool
#undef Status

using namespace Qt::StringLiterals;

// The desktop's StatusNotifierItem watcher with a host behind it, as a panel runs it, on a
// connection of its own to the test's private session bus. It lives in a thread of its own:
// Qt asks it questions and waits for the answers.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
public:
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredStatusNotifierItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &item, const QDBusMessage &message)
    {
        QMutexLocker lock(&m_mutex);
        // An item names its bus name, or only its object path on the caller's connection.
        m_items.append(item.startsWith(u'/') ? message.service() : item);
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

class tst_TrayHost : public QObject
{
    Q_OBJECT

    QThread m_thread;
    FakeWatcher *m_watcher = nullptr;
    QDBusConnection m_panel {u"unused"_s};

    static QIcon icon()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(QColor(0xFF, 0x9A, 0x2A));
        return QIcon(pixmap);
    }

    void startPanel()
    {
        m_panel = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"panel"_s);
        // Registered from the watcher's own thread, where its calls are answered.
        bool registered = false;
        QMetaObject::invokeMethod(
            m_watcher,
            [&] {
                registered = m_panel.registerObject(u"/StatusNotifierWatcher"_s, m_watcher,
                                                    QDBusConnection::ExportAllSlots
                                                        | QDBusConnection::ExportAllProperties);
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(registered);
        QVERIFY(m_panel.registerService(QString::fromUtf16(TrayIcon::kWatcherService)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        m_watcher = new FakeWatcher;
        m_watcher->moveToThread(&m_thread);
        m_thread.start();
    }
    void cleanupTestCase()
    {
        m_thread.quit();
        m_thread.wait();
        delete m_watcher;
    }

    // Qt decides once a run whether it speaks to a D-Bus tray: the cases with and without one
    // run as two processes (see CMakeLists.txt).

    // The desktop of this test has no tray at first: the icon cannot be shown yet.
    void noHostNoTray()
    {
        TrayIcon tray;
        QVERIFY(!tray.available());
    }

    // An old X11 system tray appears after the start: asked again, the tray finds it and the
    // icon asks it to dock. The tray is the owner of the screen's tray selection.
    void oldTrayAppearsLater()
    {
        TrayIcon tray;
        QVERIFY(!tray.available());
        tray.add(icon(), u"乖宝贝-Miroka"_s);

        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        const Window root = DefaultRootWindow(display);
        const Window manager = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
        XSetSelectionOwner(display, selection, manager, CurrentTime);
        XEvent announce {};
        announce.xclient.type = ClientMessage;
        announce.xclient.window = root;
        announce.xclient.message_type = XInternAtom(display, "MANAGER", False);
        announce.xclient.format = 32;
        announce.xclient.data.l[0] = CurrentTime;
        announce.xclient.data.l[1] = long(selection);
        announce.xclient.data.l[2] = long(manager);
        XSendEvent(display, root, False, StructureNotifyMask, &announce);
        XFlush(display);

        QSignalSpy changes(&tray, &TrayIcon::availabilityChanged);
        tray.recheck();
        QVERIFY(tray.available());
        QCOMPARE(changes.size(), 1);

        bool docked = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (!docked && XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                    docked = event.type == ClientMessage && event.xclient.message_type == opcode
                        && event.xclient.data.l[1] == 0; // SYSTEM_TRAY_REQUEST_DOCK
                }
                return docked;
            }(),
            5000);
        tray.remove();

        // The tray goes away again.
        XDestroyWindow(display, manager);
        XCloseDisplay(display);
        QTRY_VERIFY([&] {
            tray.recheck();
            return !tray.available();
        }());
    }

    // A panel with a StatusNotifierItem host: the icon registers with it, carries its tooltip,
    // and the host's clicks arrive as the tray's events.
    void registersWithTheHost()
    {
        startPanel();
        TrayIcon tray;
        QVERIFY(tray.available());
        tray.add(icon(), u"乖宝贝-Miroka"_s);
        QTRY_COMPARE(m_watcher->registeredStatusNotifierItems().size(), 1);
        const QString item = m_watcher->registeredStatusNotifierItems().first();

        // The item lives in this thread: every call to it is answered while the test waits in
        // the event loop, never in a blocking call.
        auto ask = [&](const QString &interface, const QString &method,
                       const QVariantList &args) -> QDBusMessage {
            QDBusMessage call
                = QDBusMessage::createMethodCall(item, u"/StatusNotifierItem"_s, interface, method);
            call.setArguments(args);
            QDBusPendingCall pending = m_panel.asyncCall(call);
            QTest::qWaitFor([&] { return pending.isFinished(); }, 5000);
            return pending.reply();
        };
        const QDBusMessage toolTip = ask(u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                         {u"org.kde.StatusNotifierItem"_s, u"ToolTip"_s});
        QCOMPARE(toolTip.type(), QDBusMessage::ReplyMessage);
        const QDBusArgument structure
            = toolTip.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
        QString iconName, title, description;
        structure.beginStructure();
        structure >> iconName;
        structure.beginArray();
        while (!structure.atEnd()) {
            structure.beginStructure();
            int w = 0, h = 0;
            QByteArray data;
            structure >> w >> h >> data;
            structure.endStructure();
        }
        structure.endArray();
        structure >> title >> description;
        structure.endStructure();
        QCOMPARE(title + description, u"乖宝贝-Miroka"_s);

        QSignalSpy events(&tray, &TrayIcon::trayEvent);
        ask(u"org.kde.StatusNotifierItem"_s, u"Activate"_s, {10, 10});
        ask(u"org.kde.StatusNotifierItem"_s, u"ContextMenu"_s, {10, 10});
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(events[0][0].value<TrayIcon::Event>(), TrayIcon::Event::LeftPress);
        QCOMPARE(events[1][0].value<TrayIcon::Event>(), TrayIcon::Event::RightRelease);

        tray.remove();
    }

    // The panel goes away (it crashed, or the user ended it): the tray says so.
    void hostGoesAway()
    {
        TrayIcon tray;
        QVERIFY(tray.available());
        QSignalSpy changes(&tray, &TrayIcon::availabilityChanged);
        QVERIFY(m_panel.unregisterService(QString::fromUtf16(TrayIcon::kWatcherService)));
        QTRY_VERIFY(!tray.available());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toBool(), false);
    }
};

QTEST_MAIN(tst_TrayHost)
#include "tst_trayhost.moc"
