#pragma once

#include "platform/shutdown.h"

#include <QStringList>

// Records the shutdowns a test asked for; nothing is ever handed to the system.
class FakeShutdown : public Shutdown
{
public:
    struct Request
    {
        int delaySeconds = 0;
        QString comment;
    };
    QList<Request> scheduled;
    int cancelled = 0;

    bool schedule(int delaySeconds, const QString &comment) override
    {
        scheduled.append({delaySeconds, comment});
        return true;
    }
    bool cancel() override
    {
        ++cancelled;
        return true;
    }
};
