#pragma once

#include "platform/instancechannel.h"

#include <QList>
#include <QPair>

// A channel in memory: records what was sent and delivers commands to the served handler.
class FakeInstanceChannel : public InstanceChannel
{
public:
    QList<QPair<QString, QString>> sent; // (topic, command)
    bool otherInstanceRunning = false; // whether send() finds a server
    QString servedTopic;
    Handler handler;

    bool serve(const QString &topic, Handler h) override
    {
        servedTopic = topic;
        handler = std::move(h);
        return true;
    }
    bool send(const QString &topic, const QString &command) override
    {
        sent.append({topic, command});
        return otherInstanceRunning;
    }
    void deliver(const QString &command)
    {
        if (handler)
            handler(command);
    }
};
