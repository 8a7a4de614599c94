/*
 * Builds the sentence the clock speaks from the current moment and from options copied out of the
 * settings. sentence gives one only at the first second of a full hour or, unless hourly only is
 * set, a half hour. testSentence always gives one, with the minutes otherwise. Both put leadIn's
 * date and weekday opening first.
 */
#include "clock/timeannouncement.h"

#include "settings/settingsrecord.h"

using namespace Qt::StringLiterals;

TimeAnnouncement::Options TimeAnnouncement::Options::fromSettings(const SettingsRecord &settings)
{
    Options o;
    o.date = settings.dateAnnouncement;
    o.weekday = settings.weekdayAnnouncement;
    o.hourlyOnly = settings.hourlyOnly;
    o.beep = settings.announcementBeep;
    o.greeting = settings.announcementGreeting;
    return o;
}

QString TimeAnnouncement::leadIn(const QDate &today, const Options &options)
{
    QString s;
    if (options.date)
        s = QString::number(today.year()) + u"年"_s + QString::number(today.month()) + u"月"_s
            + QString::number(today.day()) + u"日"_s;
    // The greeting comes only with the weekday; without it the opening is the date alone, or
    // empty.
    if (options.weekday) {
        const int weekday = today.dayOfWeek() % 7; // 0 Sunday … 6 Saturday
        s = options.greeting + u"今天是"_s + s + u"星期"_s
            + (weekday == 0 ? u"天"_s : QString::number(weekday));
    }
    return s;
}

QString TimeAnnouncement::hour(int hour)
{
    // The speaker reads a lone 2 as 二; the clock says 两点.
    return hour == 2 ? u"两"_s : QString::number(hour);
}

QString TimeAnnouncement::sentence(const QDateTime &now, const Options &options)
{
    const QTime t = now.time();
    if (t.second() != 0)
        return QString();
    QString tail;
    if (t.minute() == 0)
        tail = u" 现在时间"_s + hour(t.hour()) + u"点整"_s;
    else if (t.minute() == 30 && !options.hourlyOnly)
        tail = u" 现在时间"_s + hour(t.hour()) + u"点半"_s;
    else
        return QString();
    return leadIn(now.date(), options) + tail;
}

QString TimeAnnouncement::testSentence(const QDateTime &now, const Options &options)
{
    const QTime t = now.time();
    QString tail;
    // Example: with hourlyOnly off, 8:00:00 falls through to the last case and reads 8点0分; with it
    // on, 8:30:00 reads 8点30分.
    if (options.hourlyOnly && t.minute() == 0 && t.second() == 0)
        tail = u" 现在时间"_s + hour(t.hour()) + u"点整"_s;
    else if (!options.hourlyOnly && t.minute() == 30 && t.second() == 0)
        tail = u" 现在时间"_s + hour(t.hour()) + u"点半"_s;
    else
        tail = u" 现在时间"_s + hour(t.hour()) + u"点"_s + QString::number(t.minute()) + u"分"_s;
    return leadIn(now.date(), options) + tail;
}
