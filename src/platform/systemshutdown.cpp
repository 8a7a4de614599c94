/*
 * Hands power-off requests to the shutdown command, started detached without waiting for it.
 */
#include "platform/systemshutdown.h"

#include <QProcess>

using namespace Qt::StringLiterals;

bool SystemShutdown::schedule(int delaySeconds, const QString &comment)
{
    // 61 seconds gives (61 + 59) / 60 = 2 minutes, and zero or negative delays still give 1.
    const int minutes = qMax(1, (delaySeconds + 59) / 60);
    return QProcess::startDetached(u"shutdown"_s,
                                   {u"-h"_s, u"+"_s + QString::number(minutes), comment});
}

bool SystemShutdown::cancel()
{
    return QProcess::startDetached(u"shutdown"_s, {u"-c"_s});
}
