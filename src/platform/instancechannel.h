#pragma once

#include <QString>
#include <functional>

// A local channel between two running instances of the program: one serves a topic, another
// sends it a short text command.
class InstanceChannel
{
public:
    using Handler = std::function<void(const QString &command)>;

    virtual ~InstanceChannel() = default;

    // Serves the topic from now on, taking it over from any older server (the newest start wins).
    virtual bool serve(const QString &topic, Handler handler) = 0;

    // Sends one command; false when nobody serves the topic or sending failed.
    virtual bool send(const QString &topic, const QString &command) = 0;
};
