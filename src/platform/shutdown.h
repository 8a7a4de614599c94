#pragma once

#include <QString>

// Turning the machine off after a warning, and taking that back. Only a timed event uses it,
// and never a test.
class Shutdown
{
public:
    virtual ~Shutdown() = default;
    // Asks the system to power off after the delay, telling logged-in users the comment.
    // False when the request could not be handed over.
    virtual bool schedule(int delaySeconds, const QString &comment) = 0;
    // Cancels a pending power-off; false when the request could not be handed over.
    virtual bool cancel() = 0;
};
