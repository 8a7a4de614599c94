// miroka-tool announce "YYYY-MM-DD HH:MM:SS" [--date] [--no-weekday] [--half] [--greeting TEXT]:
// the sentence the clock speaks at that moment with those options (the defaults are a new
// user's: weekday on, date off, hourly only, no greeting); nothing when it says nothing then.

#include "../common/commandregistry.h"
#include "clock/timeannouncement.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

int announce(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString usage = u"usage: announce \"YYYY-MM-DD HH:MM:SS\" [--date] [--no-weekday] "
                          u"[--half] [--greeting TEXT]\n"_s;
    if (args.isEmpty()) {
        err << usage;
        return 2;
    }
    const QDateTime at = QDateTime::fromString(args[0], u"yyyy-MM-dd HH:mm:ss"_s);
    if (!at.isValid()) {
        err << "announce: not a moment: " << args[0] << '\n';
        return 2;
    }
    TimeAnnouncement::Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--date") {
            options.date = true;
        } else if (args[i] == u"--no-weekday") {
            options.weekday = false;
        } else if (args[i] == u"--half") {
            options.hourlyOnly = false;
        } else if (args[i] == u"--greeting" && i + 1 < args.size()) {
            options.greeting = args[++i];
        } else {
            err << usage;
            return 2;
        }
    }
    const QString sentence = TimeAnnouncement::sentence(at, options);
    if (!sentence.isEmpty())
        out << sentence << '\n';
    return 0;
}

const CommandRegistry::Add kAnnounce({u"announce"_s,
                                      u"\"YYYY-MM-DD HH:MM:SS\" [--date] [--no-weekday] [--half] "
                                      u"[--greeting TEXT]"_s,
                                      announce});

} // namespace
