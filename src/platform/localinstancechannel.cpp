#include "platform/localinstancechannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <sys/stat.h>

namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;
// A command is a word; a peer that sends more is not one of ours.
constexpr qsizetype kMaxCommandBytes = 256;

} // namespace

LocalInstanceChannel::LocalInstanceChannel(QString socketFolder)
    : m_folder(socketFolder.isEmpty() ? defaultSocketFolder() : std::move(socketFolder))
{
}

LocalInstanceChannel::~LocalInstanceChannel()
{
    // Closing a server removes the socket file by its name. Once a newer instance has taken the
    // name over, that file is the newer one's: leave it, and let the process end close ours.
    if (m_server && !stillOwnsSocketFile())
        (void)m_server.release();
}

bool LocalInstanceChannel::stillOwnsSocketFile() const
{
    struct stat info;
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return false;
    return quint64(info.st_dev) == m_device && quint64(info.st_ino) == m_inode;
}

QString LocalInstanceChannel::defaultSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

QString LocalInstanceChannel::socketPath(const QString &topic) const
{
    return QDir(m_folder).filePath(topic);
}

bool LocalInstanceChannel::serve(const QString &topic, Handler handler)
{
    m_handler = std::move(handler);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath(topic);
    // An older instance that was told to end, or one that crashed, still holds the name.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    m_path = path;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        m_device = quint64(info.st_dev);
        m_inode = quint64(info.st_ino);
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                while (peer->canReadLine()) {
                    const QString command
                        = QString::fromUtf8(peer->readLine(kMaxCommandBytes)).trimmed();
                    if (m_handler && !command.isEmpty())
                        m_handler(command);
                }
                if (peer->bytesAvailable() > kMaxCommandBytes)
                    peer->abort();
            });
        }
    });
    return true;
}

bool LocalInstanceChannel::send(const QString &topic, const QString &command)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(topic));
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(command.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(kWriteMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteMs);
    return sent;
}
