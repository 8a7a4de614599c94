/*
 * Reads the machine's current local date and time.
 */
#include "platform/systemclock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
