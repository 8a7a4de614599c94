#include "platform/tcpconnectivity.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

bool TcpConnectivity::reachable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const int port = url.port(url.scheme() == u"http" ? 80 : 443);
    QTcpSocket socket;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(url.host(), quint16(port));
    limit.start(m_timeoutMs);
    if (socket.state() != QAbstractSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return connected;
}
