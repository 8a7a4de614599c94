// miroka-tool timed-events FILE "YYYY-MM-DD HH:MM:SS": the events of an events file (Time.dat)
// that fire at that second, one "kind<TAB>payload" a line, in table order. The file is only
// read: nothing is removed from it.

#include "../common/commandregistry.h"
#include "clock/timedevents.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

int timedEvents(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2) {
        err << "usage: timed-events FILE \"YYYY-MM-DD HH:MM:SS\"\n";
        return 2;
    }
    if (!QFileInfo(args[0]).isFile()) {
        err << "timed-events: no such file: " << args[0] << '\n';
        return 1;
    }
    const QDateTime at = QDateTime::fromString(args[1], u"yyyy-MM-dd HH:mm:ss"_s);
    if (!at.isValid()) {
        err << "timed-events: not a moment: " << args[1] << '\n';
        return 2;
    }
    TimedEvents events;
    events.LoadTimedEvents(args[0]);
    const auto due = events.dueAt(at);
    for (const TimedEvents::Due &event : due)
        out << event.kind << '\t' << event.payload << '\n';
    return 0;
}

const CommandRegistry::Add kTimedEvents({u"timed-events"_s, u"FILE \"YYYY-MM-DD HH:MM:SS\""_s,
                                         timedEvents});

} // namespace
