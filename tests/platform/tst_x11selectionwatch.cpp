#include "platform/x11selectionwatch.h"
#include "../xvfbserver.h"

#include <QSignalSpy>
#include <QTest>
#include <X11/Xlib.h>

using namespace Qt::StringLiterals;

// A panel with a notification area taking the tray selection, and going away, on a virtual X
// screen of its own: the watch says so each time, without being asked.
class TestX11SelectionWatch : public QObject
{
    Q_OBJECT
    XvfbServer m_x;
    QByteArray m_display;

private Q_SLOTS:
    void initTestCase()
    {
        if (!XvfbServer::available())
            QSKIP("needs Xvfb");
        QVERIFY(m_x.start(u"640x480x24"_s));
        m_display = m_x.display();
    }

    void aTrayComingAndGoingIsTold()
    {
        const auto watch = X11SelectionWatch::forTray(m_display);
        QVERIFY(watch);
        QSignalSpy changed(watch.get(), &X11SelectionWatch::ownerChanged);

        Display *panel = XOpenDisplay(m_display.constData());
        QVERIFY(panel);
        const Window tray = XCreateSimpleWindow(panel, DefaultRootWindow(panel), 0, 0, 1, 1, 0, 0, 0);
        const Atom selection = XInternAtom(panel, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(panel, selection, tray, CurrentTime);
        XFlush(panel);
        QTRY_COMPARE(changed.size(), 1);

        // The panel ends: its window goes, and the selection with it.
        XCloseDisplay(panel);
        QTRY_VERIFY(changed.size() >= 2);
    }

    void noDisplayNoWatch()
    {
        QVERIFY(!X11SelectionWatch::forTray(":9999"));
    }
};

QTEST_GUILESS_MAIN(TestX11SelectionWatch)
#include "tst_x11selectionwatch.moc"
