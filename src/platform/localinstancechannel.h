#pragma once

#include "platform/instancechannel.h"

#include <QString>
#include <memory>

class QLocalServer;

// The channel over a local (Unix domain) socket named after the topic. The socket lives in the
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

private:
    bool stillOwnsSocketFile() const;

    QString m_folder;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};
