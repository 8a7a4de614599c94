#pragma once

#include <QDateTime>

// The wall clock, behind a seam so that timed behaviour can be tested at any moment of the day.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};
