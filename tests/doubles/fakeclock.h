#pragma once

#include "platform/clock.h"

// A clock that shows whatever the test sets.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime at = QDateTime(QDate(2024, 5, 1), QTime(8, 5))) : at(at) { }
    QDateTime now() const override { return at; }
    void advance(qint64 ms) { at = at.addMSecs(ms); }
    QDateTime at;
};
