#include "platform/localinstancechannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;
// A command is a word; a peer that sends more is not one of ours.
constexpr qsizetype kMaxCommandBytes = 256;
constexpr int kProbeMs = 200;

// The newest file: the token of the channel that sent last, a space, and its command.
struct NewestMark
{
    QByteArray token;
    QString command;
};

std::optional<NewestMark> readNewest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxCommandBytes + 64);
    const qsizetype space = bytes.indexOf(' ');
    if (space <= 0)
        return std::nullopt;
    return NewestMark {bytes.first(space), QString::fromUtf8(bytes.sliced(space + 1)).trimmed()};
}

void writeNewest(const QString &path, const QByteArray &token, const QString &command)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(token + ' ' + command.toUtf8().left(kMaxCommandBytes));
    if (file.flush())
        file.commit();
    else
        file.cancelWriting();
}

} // namespace

LocalInstanceChannel::LocalInstanceChannel(QString socketFolder)
    : m_token(QByteArray::number(QRandomGenerator::system()->generate64(), 36)),
      m_folder(socketFolder.isEmpty() ? defaultSocketFolder() : std::move(socketFolder))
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

QString LocalInstanceChannel::newestPath(const QString &topic) const
{
    return socketPath(topic) + QStringLiteral(".newest");
}

bool LocalInstanceChannel::somebodyServes(const QString &path) const
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool serving = probe.waitForConnected(kProbeMs);
    probe.abort();
    return serving;
}

bool LocalInstanceChannel::serve(const QString &topic, Handler handler)
{
    m_handler = std::move(handler);
    const QString path = socketPath(topic);
    const std::optional<NewestMark> newest = m_sent ? readNewest(newestPath(topic)) : std::nullopt;
    if (newest && newest->token != m_token && somebodyServes(path)) {
        // A newer start sent after this one did, and already serves: this one is the older and
        // takes the word the newer one meant for it, once its own start has run on.
        QTimer::singleShot(0, [handler = m_handler, command = newest->command] {
            if (handler)
                handler(command);
        });
        return false;
    }
    if (newest && newest->token == m_token && !m_unheard.isEmpty() && somebodyServes(path)) {
        // An older start came to serve after this one's word went unheard: it hears it now.
        send(topic, m_unheard);
    }
    m_unheard.clear();
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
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
    writeNewest(newestPath(topic), m_token, command);
    m_sent = true;
    m_unheard = command;
    QLocalSocket socket;
    socket.connectToServer(socketPath(topic));
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(command.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(kWriteMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteMs);
    if (sent)
        m_unheard.clear();
    return sent;
}
