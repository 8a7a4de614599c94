#pragma once

#include <QDateTime>
#include <QString>

// Sets the machine's clock. Only the network time check uses it, and never a test.
class SystemClockSetter
{
public:
    struct Result
    {
        bool ok = false;
        // When it failed: the system's error number and its description.
        int errorNumber = 0;
        QString errorText;
    };

    virtual ~SystemClockSetter() = default;
    // The local date and time the clock shows from now on.
    virtual Result setLocalTime(const QDateTime &local) = 0;
};
