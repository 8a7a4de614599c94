#pragma once

#include "platform/systemclocksetter.h"

#include <QList>

// Records the times a test would have set, and answers with the result the test chose; the
// machine's clock is never touched.
class FakeClockSetter : public SystemClockSetter
{
public:
    QList<QDateTime> set;
    Result answer {true, 0, {}};

    Result setLocalTime(const QDateTime &local) override
    {
        set.append(local);
        return answer;
    }
};
