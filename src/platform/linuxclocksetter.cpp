/*
 * Sets the system's real-time clock to a local moment through clock_settime; an invalid time fails
 * with EINVAL, and a refusal returns the system's error number and text.
 */
#include "platform/linuxclocksetter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

SystemClockSetter::Result LinuxClockSetter::setLocalTime(const QDateTime &local)
{
    Result result;
    if (!local.isValid()) {
        result.errorNumber = EINVAL;
        result.errorText = QString::fromLocal8Bit(std::strerror(EINVAL));
        return result;
    }
    const qint64 ms = local.toMSecsSinceEpoch();
    timespec when {};
    // Splits milliseconds into seconds and nanoseconds: 1700000000123 ms gives 1700000000 s and
    // 123000000 ns.
    when.tv_sec = time_t(ms / 1000);
    when.tv_nsec = long(ms % 1000) * 1000000L;
    if (::clock_settime(CLOCK_REALTIME, &when) != 0) {
        const int error = errno;
        result.errorNumber = error;
        result.errorText = QString::fromLocal8Bit(std::strerror(error));
        return result;
    }
    result.ok = true;
    return result;
}
