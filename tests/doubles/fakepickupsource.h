#pragma once

#include "platform/pickupsource.h"

#include <QList>

// A capture in memory: records what it was told and reports whatever the test delivers, as long
// as it has been started and not released (as the real one does).
class FakePickupSource : public PickupSource
{
public:
    QList<int> intervals; // every interval given by start() or setInterval(), in order
    int starts = 0;
    int releases = 0;
    bool active = false;

    using PickupSource::PickupSource;

    void start(int intervalMs) override
    {
        ++starts;
        intervals.append(effectiveInterval(intervalMs));
        active = true;
    }
    void setInterval(int intervalMs) override { intervals.append(effectiveInterval(intervalMs)); }
    void release() override
    {
        ++releases;
        active = false;
    }
    bool isActive() const override { return active; }

    // The pointer came to rest over text; false when the capture is not running.
    bool deliver(int x, int y, const QString &sentence, int loc)
    {
        if (!active || sentence.isEmpty())
            return false;
        Q_EMIT QueryWord(x, y, sentence, loc);
        return true;
    }
};
