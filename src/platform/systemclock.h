#pragma once

#include "platform/clock.h"

// The machine's local time.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};
