#include "app/web1.h"
#include "framefixture.h"
#include "platform/tcpconnectivity.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#ifdef MIROKA_HAS_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace {

constexpr int kLoadMs = 60000;

// A web server on the loopback address that answers every request with one small page and
// remembers the paths asked for.
class LoopbackServer : public QObject
{
public:
    QStringList paths;

    LoopbackServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QList<QByteArray> first = request.split('\n').value(0).split(' ');
                    paths.append(QString::fromLatin1(first.value(1)));
                    const QByteArray body = QStringLiteral(
                            "<html><head><meta charset=\"utf-8\"><title>page</title></head>"
                            "<body><h1>MIROKA-LOOPBACK 拼音</h1></body></html>")
                                                    .toUtf8();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1%2"_qs.arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
};

#ifdef MIROKA_HAS_WEBENGINE
QString pageText(web1 &window)
{
    QString text;
    bool done = false;
    window.view()->page()->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}
#endif

} // namespace

class TestWeb1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!web1::embedded())
            QSKIP("built without Qt WebEngine: pages go to the default browser");
    }

#ifdef MIROKA_HAS_WEBENGINE
    void showsALocalPage()
    {
        LoopbackServer server;
        web1 window(QUrl(server.url(u"/page"_qs)), u"Miroka"_qs, false);
        QSignalSpy loaded(&window, &web1::loadFinished);
        window.resize(320, 200); // any size
        window.show();
        QVERIFY(loaded.wait(kLoadMs));
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(pageText(window).contains(u"MIROKA-LOOPBACK 拼音"_qs));
        QCOMPARE(server.paths.value(0), u"/page"_qs);
        QCOMPARE(window.windowTitle(), u"Miroka"_qs);
        QCOMPARE(window.size(), QSize(320, 200));
    }

    void mapPageGrowsToTheScreen()
    {
        LoopbackServer server;
        web1 window(QUrl(server.url(u"/map"_qs)), u"Miroka"_qs, true);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(),
                                  u"Miroka-3D环球城市风景地图【台湾101大楼】"_qs, 5000);
        QCOMPARE(window.size(), window.screen()->geometry().size());
        QCOMPARE(window.frameGeometry().topLeft(), window.screen()->geometry().topLeft());
    }

    // The charts open modally when the network answers; closing starts Timer12, which
    // restarts nothing because this is not the map.
    void pronunciationChartOpensAsADialog()
    {
        LoopbackServer server;
        FrameFixture f;
        PageAddresses pages;
        pages.maleChart = server.url(u"/male"_qs);
        f.frame->setPages(pages);
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        bool modal = false;
        QString text;
        QTimer::singleShot(0, [&] {
            web1 *w = f.frame->browserWindow();
            QVERIFY(w);
            modal = w->isModal() && QApplication::activeModalWidget() == w;
            QSignalSpy loaded(w, &web1::loadFinished);
            QVERIFY(loaded.wait(kLoadMs));
            text = pageText(*w);
            w->close();
        });
        f.frame->OpenPronunciationChart(false);
        QVERIFY(modal);
        QVERIFY(text.contains(u"MIROKA-LOOPBACK"_qs));
        QCOMPARE(f.network.asked, QList<QUrl>({QUrl(pages.maleChart)}));
        QVERIFY(f.frame->Timer12.isActive());
        QTest::qWait(1300);
        QCOMPARE(restarts, 0);
    }

    void mapRestartsTheProgramAfterItCloses()
    {
        LoopbackServer server;
        FrameFixture f;
        PageAddresses pages;
        pages.map = server.url(u"/map"_qs);
        f.frame->setPages(pages);
        f.state.exitAllowed = false;
        int restarts = 0;
        f.frame->restart = [&] { ++restarts; };
        f.window->show();
        bool mainHidden = false;
        QTimer::singleShot(0, [&] {
            mainHidden = !f.window->isVisible();
            if (web1 *w = f.frame->browserWindow())
                w->close();
        });
        f.frame->OpenMap();
        QVERIFY(mainHidden);
        QVERIFY(f.state.map3d);
        QCOMPARE(restarts, 0);
        QTRY_COMPARE_WITH_TIMEOUT(restarts, 1, 3000);
        QVERIFY(f.state.exitAllowed);
    }

    void suggestionPageIsNotADialog()
    {
        LoopbackServer server;
        FrameFixture f;
        PageAddresses pages;
        pages.supportSite = server.url(u"/site/"_qs);
        f.frame->setPages(pages);
        f.frame->OpenSuggestion(); // returns at once
        web1 *w = f.frame->browserWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->url(), QUrl(server.url(u"/site/jianyi"_qs)));
        QSignalSpy loaded(w, &web1::loadFinished);
        QVERIFY(loaded.wait(kLoadMs));
        QVERIFY(server.paths.contains(u"/site/jianyi"_qs));
        w->close();
    }
#endif

    void connectivityCheck()
    {
        LoopbackServer server;
        TcpConnectivity network(2000);
        QVERIFY(network.reachable(QUrl(server.url(u"/"_qs))));
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QVERIFY(!network.reachable(QUrl(u"http://127.0.0.1:%1/"_qs.arg(port))));
        QVERIFY(!network.reachable(QUrl(u"not an address"_qs)));
    }
};

QTEST_MAIN(TestWeb1)
#include "tst_web1.moc"
