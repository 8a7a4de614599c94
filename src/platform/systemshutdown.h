#pragma once

#include "platform/shutdown.h"

// The system's shutdown command, started without a shell. Its delay counts in whole minutes,
// so a delay is rounded up to the next minute (45 seconds becomes one minute).
class SystemShutdown : public Shutdown
{
public:
    bool schedule(int delaySeconds, const QString &comment) override;
    bool cancel() override;
};
