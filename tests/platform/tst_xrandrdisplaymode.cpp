/*
 * Drives the XRandR mode switcher against its own Xvfb at 1280 × 1024 × 24. Each test reads the
 * current mode, asks for another and reads back, and a refused request must leave current()
 * unchanged. Every test builds its own switcher on the shared display. The Wayland test sets
 * XDG_SESSION_TYPE only around the set call.
 */
#include "platform/xrandrdisplaymode.h"
#include "../xvfbserver.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The real switch on a virtual X screen of its own: down to 800 × 600, which Xvfb does not list,
// and back to the size it started with.
class TestXRandrDisplayMode : public QObject
{
    Q_OBJECT
    XvfbServer m_x;
    QByteArray m_display;

private Q_SLOTS:
    void initTestCase()
    {
        if (!XvfbServer::available())
            QSKIP("needs Xvfb");
        // Clearing WAYLAND_DISPLAY and setting the session type makes the code under test treat
        // the session as X11, whatever desktop runs the tests.
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "x11");
        QVERIFY(m_x.start(u"1280x1024x24"_s));
        m_display = m_x.display();
    }

    void switchesTo800x600AndBack()
    {
        XRandrDisplayMode display(m_display);
        const auto start = display.current();
        QVERIFY(start);
        QCOMPARE(start->width, 1280);
        QCOMPARE(start->height, 1024);
        QCOMPARE(start->colourDepth, 24);

        QVERIFY(display.set({800, 600, 24, 60}));
        const auto small = display.current();
        QVERIFY(small);
        QCOMPARE(small->width, 800);
        QCOMPARE(small->height, 600);
        QCOMPARE(small->refreshRate, 60);
        // The mode added the first time is found the second time.
        QVERIFY(display.set(*start));
        QVERIFY(display.set({800, 600, 24, 60}));

        QVERIFY(display.set(*start));
        // The whole mode read back, refresh rate included, must equal the starting one.
        QCOMPARE(display.current(), start);
    }

    void refusedModesLeaveTheScreenAlone_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("larger than the server allows") << 4000 << 3000;
        // A zero size is refused just like an oversized one.
        QTest::newRow("no size") << 0 << 0;
    }
    void refusedModesLeaveTheScreenAlone()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        XRandrDisplayMode display(m_display);
        const auto before = display.current();
        QVERIFY(!display.set({width, height, 24, 60}));
        QCOMPARE(display.current(), before);
    }

    void waylandRefusesEveryChange()
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        XRandrDisplayMode display(m_display);
        const bool changed = display.set({800, 600, 24, 60});
        // Restored before the checks, so a failing QVERIFY cannot leave later tests in a Wayland
        // session.
        qputenv("XDG_SESSION_TYPE", "x11");
        QVERIFY(!changed);
        const auto after = display.current();
        QVERIFY(after);
        // A width of 1280 shows the refused call changed nothing.
        QCOMPARE(after->width, 1280);
    }

    void noDisplayReadsNothing()
    {
        // No server answers at :9999, so current gives nothing and set fails.
        XRandrDisplayMode display(":9999");
        QVERIFY(!display.current());
        QVERIFY(!display.set({800, 600, 24, 60}));
    }
};

QTEST_GUILESS_MAIN(TestXRandrDisplayMode)
#include "tst_xrandrdisplaymode.moc"
