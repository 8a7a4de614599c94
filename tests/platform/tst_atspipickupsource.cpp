#include "platform/atspipickupsource.h"
#include "testpaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The desktop the test reads from: its own X server and its own session bus (which starts the
// accessibility bus on demand), so nothing of the machine's own session is touched.
class TestDesktop
{
public:
    bool start()
    {
        if (!m_home.isValid())
            return false;
        QDir(m_home.path()).mkpath(u"runtime"_s);
        QFile::setPermissions(m_home.filePath(u"runtime"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Settings the bus launcher writes stay in memory; files it keeps stay in the folder.
        qputenv("GSETTINGS_BACKEND", "memory");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(u"cache"_s).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath(u"runtime"_s).toUtf8());
        qunsetenv("AT_SPI_BUS_ADDRESS");
        qunsetenv("NO_AT_BRIDGE");

        m_x.setProgram(u"Xvfb"_s);
        m_x.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                          u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        m_x.start();
        const QByteArray display = firstLine(m_x);
        if (display.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + display);

        m_bus.setProgram(u"dbus-daemon"_s);
        m_bus.setArguments({u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        m_bus.start();
        const QByteArray address = firstLine(m_bus);
        if (address.isEmpty())
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    ~TestDesktop()
    {
        for (QProcess *p : {&m_bus, &m_x}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }

private:
    static QByteArray firstLine(QProcess &p)
    {
        if (!p.waitForStarted(5000))
            return {};
        QElapsedTimer t;
        t.start();
        while (!p.canReadLine() && t.elapsed() < 10000)
            p.waitForReadyRead(200);
        return p.readLine().trimmed();
    }

    QTemporaryDir m_home;
    QProcess m_x;
    QProcess m_bus;
};

// One GTK window of tests/platform/pickupwindow.py, with the screen centres of its characters.
class GtkWindow
{
public:
    GtkWindow(const QString &text, QPoint at, bool selectableWithoutBus = false)
    {
        QStringList args {TestPaths::sourceDir() + QStringLiteral("/tests/platform/pickupwindow.py"), text,
                          QString::number(at.x()), QString::number(at.y())};
        if (selectableWithoutBus) {
            args << u"--selectable"_s;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
            m_process.setProcessEnvironment(env);
        }
        m_process.start(u"/usr/bin/python3"_s, args);
        m_process.waitForStarted(5000);
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < 15000)
            QTest::qWait(50);
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        if (words.value(0) != "ready")
            return;
        for (int i = 1; i + 1 < words.size(); i += 2)
            m_centres.append(QPoint(words.at(i).toInt(), words.at(i + 1).toInt()));
    }
    ~GtkWindow()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool ready() const { return !m_centres.isEmpty(); }
    QPoint centre(int i) const { return m_centres.value(i); }

private:
    QProcess m_process;
    QList<QPoint> m_centres;
};

void xdotool(const QStringList &args)
{
    QProcess::execute(u"xdotool"_s, args);
}

// The pointer moved as a mouse moves it, through the input devices (XTest): a warp, which is
// what "xdotool mousemove" does, moves it without any device reporting motion.
void movePointer(QPoint p)
{
    static Display *const display = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XSync(display, False);
}

const QString kText = u"我们一起学汉字。小朋友们好！"_s;

} // namespace

class tst_AtspiPickupSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void reportsSentenceAndCharacter_data();
    void reportsSentenceAndCharacter();
    void nothingWhileMovingThenOnce();
    void nothingBesideText();
    void restingCostsNothing();
    void nothingAfterRelease();
    void selectionFallback();
    void measure();

private:
    std::unique_ptr<GtkWindow> m_window;
};

void tst_AtspiPickupSource::initTestCase()
{
    QVERIFY(AtspiPickupSource::ensureAccessibilityEnabled());
    // The flag is read back from the bus, not from our own memory.
    QProcess get;
    get.start(u"gdbus"_s,
              {u"call"_s, u"--session"_s, u"--dest"_s, u"org.a11y.Bus"_s, u"--object-path"_s,
               u"/org/a11y/bus"_s, u"--method"_s, u"org.freedesktop.DBus.Properties.Get"_s,
               u"org.a11y.Status"_s, u"IsEnabled"_s});
    QVERIFY(get.waitForFinished(5000));
    QCOMPARE(get.readAll().trimmed(), QByteArray("(<true>,)"));

    m_window = std::make_unique<GtkWindow>(kText, QPoint(40, 40));
    QVERIFY(m_window->ready());
}

void tst_AtspiPickupSource::cleanupTestCase()
{
    m_window.reset();
}

void tst_AtspiPickupSource::reportsSentenceAndCharacter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("loc");
    QTest::newRow("first character") << 0 << u"我们一起学汉字。"_s << 0;
    QTest::newRow("inside the first sentence") << 5 << u"我们一起学汉字。"_s << 5;
    QTest::newRow("second sentence") << 10 << u"小朋友们好！"_s << 2;
    QTest::newRow("last character") << 13 << u"小朋友们好！"_s << 5;
}

void tst_AtspiPickupSource::reportsSentenceAndCharacter()
{
    QFETCH(int, index);
    QFETCH(QString, sentence);
    QFETCH(int, loc);
    AtspiPickupSource source;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(100);
    const QPoint at = m_window->centre(index);
    movePointer(at);
    QVERIFY(spy.wait(5000));
    const QList<QVariant> event = spy.takeFirst();
    QCOMPARE(event.at(0).toInt(), at.x());
    QCOMPARE(event.at(1).toInt(), at.y());
    QCOMPARE(event.at(2).toString(), sentence);
    QCOMPARE(event.at(3).toInt(), loc);
    QCOMPARE(sentence.at(loc), kText.at(index));
}

void tst_AtspiPickupSource::nothingWhileMovingThenOnce()
{
    AtspiPickupSource source;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(300);
    // Across the whole line, a step every 50 ms: shorter than the interval, so no rest.
    const QPoint from = m_window->centre(0), to = m_window->centre(int(kText.size()) - 1);
    for (int x = from.x(); x <= to.x(); x += 8) {
        movePointer(QPoint(x, from.y()));
        QTest::qWait(50);
    }
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QTest::qWait(1000); // still resting at the same place
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(2).toString(), u"小朋友们好！"_s);
}

void tst_AtspiPickupSource::nothingBesideText()
{
    AtspiPickupSource source;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(100);
    // Below the line inside the window (where toolkits answer "the last character"), and on the
    // empty root window.
    movePointer(m_window->centre(3) + QPoint(0, 40));
    QTest::qWait(800);
    movePointer(QPoint(1000, 900));
    QTest::qWait(800);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!source.textAt(m_window->centre(3) + QPoint(0, 40)));
    QVERIFY(source.textAt(m_window->centre(3)));
}

void tst_AtspiPickupSource::restingCostsNothing()
{
    AtspiPickupSource source;
    QVERIFY(source.motionIsAnnounced());
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    // A pointer already resting over text when the capture starts is read once the interval
    // has passed.
    movePointer(m_window->centre(2));
    source.start(100);
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(3).toInt(), 2);
    // At rest nothing of the source runs: no timer to wake the program.
    const QList<QTimer *> timers = source.findChildren<QTimer *>();
    QVERIFY(!timers.isEmpty());
    for (const QTimer *timer : timers)
        QVERIFY(!timer->isActive());
    // Away and back to the same character: a new resting place, read again.
    movePointer(m_window->centre(9));
    QVERIFY(spy.wait(5000));
    movePointer(m_window->centre(2));
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(3).toInt(), 2);
}

void tst_AtspiPickupSource::nothingAfterRelease()
{
    AtspiPickupSource source;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(100);
    movePointer(m_window->centre(1));
    QVERIFY(spy.wait(5000));
    source.release();
    QVERIFY(!source.isActive());
    movePointer(m_window->centre(2));
    QTest::qWait(800);
    QCOMPARE(spy.count(), 1);
}

void tst_AtspiPickupSource::selectionFallback()
{
    // This window tells the accessibility bus nothing: only its selection reaches the source.
    GtkWindow plain(u"春眠不觉晓"_s, QPoint(40, 400), true);
    QVERIFY(plain.ready());
    AtspiPickupSource source;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(200);
    QVERIFY(!source.textAt(plain.centre(2)));
    const QPoint from = plain.centre(1) - QPoint(14, 0), to = plain.centre(3) + QPoint(14, 0);
    // The label selects all of itself when it takes the focus: a click clears that first.
    movePointer(plain.centre(4));
    xdotool({u"click"_s, u"1"_s});
    QTest::qWait(400);
    QCOMPARE(spy.count(), 0);
    movePointer(from);
    xdotool({u"mousedown"_s, u"1"_s});
    for (int x = from.x(); x <= to.x(); x += 10) {
        movePointer(QPoint(x, from.y()));
        QTest::qWait(20);
    }
    movePointer(to);
    xdotool({u"mouseup"_s, u"1"_s});
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QCOMPARE(spy.at(0).at(2).toString(), u"眠不觉"_s);
    QCOMPARE(spy.at(0).at(3).toInt(), 0);
    QCOMPARE(spy.at(0).at(0).toInt(), to.x());
    QTest::qWait(600);
    QCOMPARE(spy.count(), 1);
}

// Not a pass/fail check: prints the two costs the pickup adds, for the record.
void tst_AtspiPickupSource::measure()
{
    AtspiPickupSource source;
    const QPoint at = m_window->centre(4);
    QVERIFY(source.textAt(at)); // the first lookup fills the bus library's caches
    constexpr int kLookups = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kLookups; ++i)
        QVERIFY(source.textAt(at));
    const double lookupMs = double(t.nsecsElapsed()) / 1e6 / kLookups;

    constexpr int kInterval = 400;
    constexpr int kRests = 8;
    QSignalSpy spy(&source, &PickupSource::QueryWord);
    source.start(kInterval);
    double beyond = 0, worst = 0;
    for (int i = 0; i < kRests; ++i) {
        movePointer(m_window->centre(i % 2 ? 2 : 9));
        t.start(); // xdotool has returned: the pointer is at rest
        QVERIFY(spy.wait(5000));
        const double late = double(t.nsecsElapsed()) / 1e6 - kInterval;
        beyond += late;
        worst = qMax(worst, late);
    }
    qInfo("one lookup: %.2f ms; rest to event beyond the %d ms interval: mean %.1f ms, worst "
          "%.1f ms",
          lookupMs, kInterval, beyond / kRests, worst);
}

// The desktop must exist before the application connects to it.
int main(int argc, char *argv[])
{
    TestDesktop desktop;
    if (!desktop.start()) {
        qCritical("could not start Xvfb and a session bus");
        return 1;
    }
    QApplication app(argc, argv);
    tst_AtspiPickupSource test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atspipickupsource.moc"
