#include "platform/tcpconnectivity.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

void TcpConnectivity::checkReachable(const QUrl &url, QObject *context,
                                     std::function<void(bool)> answer)
{
    if (!url.isValid() || url.host().isEmpty()) {
        answer(false);
        return;
    }
    const int port = url.port(url.scheme() == u"http" ? 80 : 443);
    // The socket lives until the first of its answer, its error or the time limit; the answer is
    // handed on once, and only while the asker is there.
    auto *socket = new QTcpSocket;
    auto *limit = new QTimer(socket);
    limit->setSingleShot(true);
    const QPointer<QObject> asker(context);
    const bool owned = context != nullptr;
    auto settle = [socket, asker, owned, answer = std::move(answer)](bool reached) {
        if (socket->property("settled").toBool())
            return;
        socket->setProperty("settled", true);
        socket->abort();
        socket->deleteLater();
        if (!owned || asker)
            answer(reached);
    };
    QObject::connect(limit, &QTimer::timeout, socket, [settle] { settle(false); });
    QObject::connect(socket, &QTcpSocket::connected, socket, [settle] { settle(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [settle] { settle(false); });
    limit->start(m_timeoutMs);
    socket->connectToHost(url.host(), quint16(port));
}
