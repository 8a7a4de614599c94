/*
 * Runs the X11 keyboard filter against a private Xvfb server. initTestCase starts the server,
 * points DISPLAY at it, and maps and focuses a window owned by a separate Xlib connection, so keys
 * typed with xdotool land on that window. Each test types keys and then drains the window's queue
 * through received(), so the window's presses show what the filter let through. The window and
 * connection are shared by all tests and closed in cleanupTestCase, so each test has to drain what
 * it types.
 */
#include "platform/x11keyboardfilter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Qt::StringLiterals;

// The filter on its own Xvfb: another client's window has the focus, xdotool types, and the
// window reports what reached it.
class TestX11KeyboardFilter : public QObject
{
    Q_OBJECT
    QProcess m_x;
    Display *m_display = nullptr;
    Window m_window = 0;

    // The key presses the window received since the last call, by key name.
    QStringList received()
    {
        // This gives xdotool's events time to arrive, and XSync then waits for the server before
        // the queue is read.
        QTest::qWait(150);
        XSync(m_display, False);
        QStringList keys;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            // Index 0 takes the key's unshifted keysym, so a key has the same name whatever
            // modifiers were down.
            if (event.type == KeyPress)
                keys.append(QString::fromLatin1(XKeysymToString(XLookupKeysym(&event.xkey, 0))));
        }
        return keys;
    }

    static void type(const QStringList &keys)
    {
        QCOMPARE(QProcess::execute(u"xdotool"_s, QStringList {u"key"_s} + keys), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()
            || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QSKIP("needs Xvfb and xdotool");
        m_x.setProgram(u"Xvfb"_s);
        m_x.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s,
                          u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        m_x.start();
        QVERIFY(m_x.waitForStarted());
        // With -displayfd 1, Xvfb writes its display number on stdout once it is ready, so the
        // test does not connect before the server listens.
        while (!m_x.canReadLine())
            QVERIFY(m_x.waitForReadyRead(10000));
        qputenv("DISPLAY", ":" + m_x.readLine().trimmed());
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "x11");

        m_display = XOpenDisplay(nullptr);
        QVERIFY(m_display);
        m_window
            = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask | StructureNotifyMask);
        XMapWindow(m_display, m_window);
        // Waits for MapNotify, because giving the focus to a window that is not yet viewable
        // fails.
        for (XEvent event; XNextEvent(m_display, &event), event.type != MapNotify;) { }
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    void cleanupTestCase()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_x.terminate();
        m_x.waitForFinished(3000);
    }

    void swallowsTheKeysWhileInstalled()
    {
        type({u"Escape"_s, u"alt+Tab"_s});
        // Before install, every key reaches the window, including Alt pressed ahead of Tab.
        QCOMPARE(received(), (QStringList {u"Escape"_s, u"Alt_L"_s, u"Tab"_s}));

        X11KeyboardFilter filter;
        int f2 = 0;
        QVERIFY(filter.install([&] { ++f2; }));
        QVERIFY(filter.installed());
        type({u"Escape"_s, u"super"_s, u"Super_R"_s, u"Menu"_s, u"alt+Tab"_s, u"shift+Escape"_s,
              u"ctrl+Escape"_s, u"F2"_s, u"a"_s, u"Tab"_s});
        // Alt itself, Shift and Ctrl reach the window; F2 is seen and passed on; plain Tab stays.
        QCOMPARE(
            received(),
            (QStringList {u"Alt_L"_s, u"Shift_L"_s, u"Control_L"_s, u"F2"_s, u"a"_s, u"Tab"_s}));
        // QTRY_COMPARE keeps the event loop running while it retries, so the callback may come
        // after the keys were delivered.
        QTRY_COMPARE(f2, 1);

        // With Caps Lock on the keys stay swallowed.
        type({u"Caps_Lock"_s, u"Escape"_s, u"Caps_Lock"_s});
        QCOMPARE(received(), (QStringList {u"Caps_Lock"_s, u"Caps_Lock"_s}));

        filter.remove();
        QVERIFY(!filter.installed());
        type({u"Escape"_s, u"super"_s, u"F2"_s});
        QCOMPARE(received(), (QStringList {u"Escape"_s, u"Super_L"_s, u"F2"_s}));
        // The pause lets a late callback be counted; once removed, the filter must not call it on
        // F2.
        QTest::qWait(100);
        QCOMPARE(f2, 1);
    }

    void refusesOnWayland()
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        X11KeyboardFilter filter;
        // Under a Wayland session install fails and nothing stays installed; Escape then still
        // reaches the window.
        QVERIFY(!filter.install([] {}));
        QVERIFY(!filter.installed());
        qputenv("XDG_SESSION_TYPE", "x11");
        type({u"Escape"_s});
        QCOMPARE(received(), QStringList {u"Escape"_s});
    }
};

QTEST_GUILESS_MAIN(TestX11KeyboardFilter)
#include "tst_x11keyboardfilter.moc"
