#include "platform/x11keyboardfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts the presses of one key that reach a widget.
class KeyCounter : public QObject
{
public:
    explicit KeyCounter(int key) : m_key(key) { }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_key;
};

} // namespace

// After the Qt code: Xlib defines KeyPress as a macro.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// The filter in a real program window on the virtual screen the test runs on, beside a stand-in
// for a window manager that has taken Alt+Tab for itself before the lock closed.
class TestX11KeyboardHold : public QObject
{
    Q_OBJECT
    Display *m_wm = nullptr;
    Window m_other = 0;

    // The Alt+Tab presses the window manager received since the last call.
    int windowManagerSwitches()
    {
        QTest::qWait(150);
        XSync(m_wm, False);
        int presses = 0;
        while (XPending(m_wm) > 0) {
            XEvent event;
            XNextEvent(m_wm, &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Tab)
                ++presses;
        }
        return presses;
    }

    // What a window manager does on a click: gives the window the focus.
    void focus(Window window)
    {
        auto handler = XSetErrorHandler(ignoreErrors);
        XSetInputFocus(m_wm, window, RevertToParent, CurrentTime);
        XSync(m_wm, False);
        XSetErrorHandler(handler);
    }

    static void type(const QStringList &keys)
    {
        QCOMPARE(QProcess::execute(u"xdotool"_s, QStringList {u"key"_s} + keys), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb"
            || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QSKIP("needs an X server and xdotool");
        qputenv("XDG_SESSION_TYPE", "x11");
        m_wm = XOpenDisplay(nullptr);
        QVERIFY(m_wm);
        const Window root = DefaultRootWindow(m_wm);
        const KeyCode tab = XKeysymToKeycode(m_wm, XK_Tab);
        for (unsigned lock : {0u, unsigned(LockMask), unsigned(Mod2Mask)})
            XGrabKey(m_wm, tab, Mod1Mask | lock, root, False, GrabModeAsync, GrabModeAsync);
        m_other = XCreateSimpleWindow(m_wm, root, 300, 0, 100, 100, 0, 0, 0);
        XMapWindow(m_wm, m_other);
        XSync(m_wm, False);
    }
    void cleanupTestCase()
    {
        if (m_wm)
            XCloseDisplay(m_wm);
    }

    void holdsTheKeyboardWhileTheProgramIsActive()
    {
        QLineEdit edit;
        KeyCounter escapes(Qt::Key_Escape);
        edit.installEventFilter(&escapes);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        focus(Window(edit.winId()));
        QVERIFY(QTest::qWaitForWindowActive(&edit));

        // Without the filter the window manager switches windows.
        type({u"alt+Tab"_s});
        QCOMPARE(windowManagerSwitches(), 1);

        X11KeyboardFilter filter;
        QVERIFY(filter.install([] {}));
        QCOMPARE(filter.keyboardHolder(), edit.windowHandle());
        type({u"alt+Tab"_s, u"a"_s, u"Escape"_s, u"b"_s});
        QCOMPARE(windowManagerSwitches(), 0);
        QTRY_COMPARE(edit.text(), u"ab"_s); // the child still types into the program
        QCOMPARE(escapes.count, 0);

        // Another program's window active: there the window manager keeps its keys.
        focus(m_other);
        QTRY_VERIFY(!QGuiApplication::focusWindow());
        QCOMPARE(filter.keyboardHolder(), nullptr);
        type({u"alt+Tab"_s});
        QCOMPARE(windowManagerSwitches(), 1);

        // Back in the program the keyboard is held again.
        focus(Window(edit.winId()));
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QTRY_COMPARE(filter.keyboardHolder(), edit.windowHandle());
        type({u"alt+Tab"_s});
        QCOMPARE(windowManagerSwitches(), 0);

        // Removed, the keyboard is free and Esc reaches the window.
        filter.remove();
        QCOMPARE(filter.keyboardHolder(), nullptr);
        type({u"Escape"_s, u"alt+Tab"_s});
        QCOMPARE(windowManagerSwitches(), 1);
        QTRY_COMPARE(escapes.count, 1);
    }
};

QTEST_MAIN(TestX11KeyboardHold)
#include "tst_x11keyboardhold.moc"
