#pragma once

#include "platform/instancechannel.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QLocalServer;

// The channel over a local (Unix domain) socket named after the topic. The newest start wins
// even when two starts cross (see serve()). The socket lives in the
// user's runtime folder ($XDG_RUNTIME_DIR, private to the user) or else the temporary folder,
// so that another user's instance is neither reached nor ended.
class LocalInstanceChannel : public InstanceChannel
{
public:
    // An empty folder means the runtime folder described above.
    explicit LocalInstanceChannel(QString socketFolder = QString());
    ~LocalInstanceChannel() override;

    bool serve(const QString &topic, Handler handler) override;
    bool send(const QString &topic, const QString &command) override;

    QString socketPath(const QString &topic) const;

    static QString defaultSocketFolder();

    // The file beside the socket that names the newest start: whoever sent last.
    QString newestPath(const QString &topic) const;

private:
    bool stillOwnsSocketFile() const;
    bool somebodyServes(const QString &path) const;

    // Two starts close together can cross: the newer one sends before the older one serves, so
    // nobody hears it, and the older one then serves over it. Every send therefore leaves its
    // mark (a token of this channel and the command) in the newest file, and serve() reads it:
    // an older instance that finds a newer one already serving hands itself the command the
    // newer one sent; a newer one that finds an older one serving after its send tells it then.
    QByteArray m_token;
    bool m_sent = false;
    QString m_unheard; // the last command sent, while nobody heard it

    QString m_folder;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};
