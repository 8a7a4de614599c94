#pragma once

#include "platform/systemclocksetter.h"

// clock_settime on the real-time clock: allowed to a process with the right to set the time
// (root or CAP_SYS_TIME); otherwise the system's refusal comes back as the error.
class LinuxClockSetter : public SystemClockSetter
{
public:
    Result setLocalTime(const QDateTime &local) override;
};
