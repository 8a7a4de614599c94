#include "app/webviewer/webviewer.h"
#include "testpaths.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLoadMs = 60000;

QString pageText(WebViewer &viewer)
{
    QString text;
    bool done = false;
    viewer.view()->page()->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}

} // namespace

// The page helper's window, on the real engine: every page, the full-screen map included, can
// be closed from inside it, and a page that does not load says so in Chinese.
class TestWebViewer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QUrl localPage()
    {
        const QString path = m_dir.filePath(u"page.html"_s);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("<html><head><meta charset=\"utf-8\"></head><body><h1>帮助</h1></body></html>");
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void everyPageHasAWayOut_data()
    {
        QTest::addColumn<bool>("map");
        QTest::addColumn<bool>("escape");
        QTest::newRow("page, close button") << false << false;
        QTest::newRow("page, Esc") << false << true;
        QTest::newRow("full-screen map, close button") << true << false;
        QTest::newRow("full-screen map, Esc") << true << true;
    }
    void everyPageHasAWayOut()
    {
        QFETCH(bool, map);
        QFETCH(bool, escape);
        WebViewer viewer(localPage(), u"Miroka"_s, map);
        bool loaded = false;
        connect(&viewer, &WebViewer::loadFinished, this, [&] { loaded = true; });
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTRY_VERIFY_WITH_TIMEOUT(loaded, kLoadMs);
        if (map)
            QTRY_VERIFY_WITH_TIMEOUT(viewer.grown(), 5000);
        QPushButton *close = viewer.closeButton();
        QVERIFY(close && close->isVisible());
        QCOMPARE(close->text(), u"关 闭"_s);
        // At the top right, inside the window even when it fills the screen.
        QVERIFY(viewer.rect().contains(close->geometry()));
        QVERIFY(close->geometry().right() > viewer.width() * 3 / 4);
        QVERIFY(close->geometry().top() < 40);
        if (map) {
            // For a person to look at: the build tree's shots folder.
            const QDir shots(TestPaths::programDir() + QStringLiteral("/../shots"));
            if (QDir().mkpath(shots.path()))
                viewer.grab().save(shots.filePath(u"webviewer-map.png"_s));
        }
        if (escape) {
            // The key reaches the window wherever the focus is, the page included.
            viewer.view()->setFocus();
            QTest::keyClick(viewer.view()->focusProxy() ? viewer.view()->focusProxy()
                                                        : viewer.view(),
                            Qt::Key_Escape);
        } else {
            QTest::mouseClick(close, Qt::LeftButton);
        }
        QTRY_VERIFY(!viewer.isVisible());
    }

    void pageThatDoesNotLoadSaysSoInChinese()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        WebViewer viewer(QUrl(u"http://127.0.0.1:%1/map"_s.arg(port)), u"Miroka"_s, false);
        QList<bool> results;
        connect(&viewer, &WebViewer::loadFinished, this, [&](bool ok) { results.append(ok); });
        viewer.show();
        QTRY_VERIFY_WITH_TIMEOUT(results.size() >= 2, kLoadMs);
        QCOMPARE(results.first(), false);
        QTRY_VERIFY_WITH_TIMEOUT(
            pageText(viewer).contains(QString::fromUtf16(WebViewer::kLoadFailed)), 10000);
        QVERIFY(viewer.closeButton()->isVisible());
    }
};

int main(int argc, char *argv[])
{
    // The engine refuses to start sandboxed for root, as the helper knows.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webviewer.moc"
