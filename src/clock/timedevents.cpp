#include "clock/timedevents.h"

#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// "7:30:00" as typed and stored: whole numbers, no leading zeros required.
std::optional<QTime> parseTime(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const int h = parts[0].trimmed().toInt(&okH);
    const int m = parts[1].trimmed().toInt(&okM);
    const int s = parts[2].trimmed().toInt(&okS);
    if (!okH || !okM || !okS)
        return std::nullopt;
    const QTime time(h, m, s);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// "2011-12-5" as the date pickers write it.
std::optional<QDate> parseDate(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return std::nullopt;
    bool okY = false, okM = false, okD = false;
    const QDate date(parts[0].trimmed().toInt(&okY), parts[1].trimmed().toInt(&okM),
                     parts[2].trimmed().toInt(&okD));
    if (!okY || !okM || !okD || !date.isValid())
        return std::nullopt;
    return date;
}

// A late check still fires an event within this many seconds after its moment.
constexpr int kLateSeconds = 60;

// The last moment at or before now whose time of day the field gives, when it lies after since
// and less than a minute back and its date fits; else an invalid moment.
QDateTime passedMoment(const QString &field, const QDateTime &now, const QDateTime &since,
                       const std::function<bool(const QDate &)> &dateFits)
{
    const auto time = parseTime(field);
    if (!time)
        return {};
    QDateTime moment(now.date(), *time, now.timeSpec());
    if (moment > now)
        moment = QDateTime(now.date().addDays(-1), *time, now.timeSpec());
    if (moment <= since || moment.secsTo(now) >= kLateSeconds || !dateFits(moment.date()))
        return {};
    return moment;
}

int kindOf(const QString &field)
{
    bool ok = false;
    const int kind = field.trimmed().toInt(&ok);
    return ok ? kind : -1;
}

} // namespace

QString TimedEvents::filePath(const QString &userFolder)
{
    return QDir(userFolder).filePath(QString::fromUtf16(kFileName));
}

void TimedEvents::LoadTimedEvents(const QString &path)
{
    ++m_generation;
    m_entries.clear();
    m_untaken.clear();
    if (!QFileInfo(path).isFile())
        return;
    const auto lines = TextFile::readLines(path, kCapacity);
    if (!lines)
        return;
    for (const QString &line : *lines) {
        if (line.isEmpty())
            break;
        m_entries.append(line);
    }
    m_untaken = TextFile::linesAfter(path, m_entries.size());
}

bool TimedEvents::save(const QString &path) const
{
    TextFile::clearReadOnly(path);
    return TextFile::writeLinesKeeping(path, m_entries, m_untaken);
}

void TimedEvents::replace(const QStringList &entries)
{
    ++m_generation;
    m_entries = entries.mid(0, kCapacity);
    // An empty entry ends the table.
    const qsizetype firstEmpty = m_entries.indexOf(QString());
    if (firstEmpty >= 0)
        m_entries.resize(firstEmpty);
}

TimedEvents::Match TimedEvents::examine(const QString &entry, const QDateTime &now,
                                        const QDateTime &since, Due &due, QDateTime &moment)
{
    const QStringList f = entry.split(u'#');
    const QTime time = now.time();
    const QDate today = now.date();
    const QString first = f.value(0);
    const auto repeating = [&](int timeField, const std::function<bool(const QDate &)> &fits) {
        if (f.size() < timeField + 3)
            return Match::None;
        moment = passedMoment(f[timeField], now, since, fits);
        if (!moment.isValid())
            return Match::None;
        due = {kindOf(f[timeField + 2]), f[timeField + 1]};
        return Match::Fire;
    };
    if (first == u"D")
        return repeating(1, [](const QDate &) { return true; });
    if (first == u"M") {
        const int day = f.value(1).trimmed().toInt();
        return repeating(2, [day](const QDate &date) { return date.day() == day; });
    }
    if (first == u"W") {
        const QString weekdays = f.value(1);
        return repeating(2, [weekdays](const QDate &date) {
            return weekdays.contains(QChar(u'0' + date.dayOfWeek() % 7)); // 0 Sunday … 6 Saturday
        });
    }
    // Once: an entry whose date or time cannot be read is left alone.
    if (f.size() < 4)
        return Match::None;
    const auto date = parseDate(f[0]);
    const auto at = parseTime(f[1]);
    if (!date || !at)
        return Match::None;
    // A busy machine may skip the tick of the first second: the first tick within the minute
    // fires it. One missed by more goes with a notice.
    const bool fire = *date == today && *at <= time && at->secsTo(time) < 60;
    if (fire)
        due = {kindOf(f[3]), f[2]};
    const bool passed = *date <= today && *at <= time;
    if (fire)
        return passed ? Match::FireAndRemove : Match::Fire;
    return passed ? Match::Remove : Match::None;
}

TimedEvents::CheckResult
TimedEvents::CheckTimedEvents(const std::function<QDateTime()> &now,
                              const std::function<bool(int kind, const QString &payload)> &fire,
                              const QString &path, qsizetype from)
{
    CheckResult result;
    const QDateTime start = now();
    // A clock set back starts the watch anew.
    if (!m_watchingSince.isValid() || m_watchingSince >= start)
        m_watchingSince = start.addSecs(-1);
    m_fired.removeIf([&](const auto &fired) {
        return fired.value().secsTo(start) >= kLateSeconds || fired.value() > start;
    });
    qsizetype i = qMax<qsizetype>(0, from);
    while (i < m_entries.size()) {
        const QString entry = m_entries[i];
        Due due;
        QDateTime moment;
        Match match = examine(entry, now(), m_watchingSince, due, moment);
        if (match == Match::Fire && moment.isValid()) {
            if (m_fired.value(entry) == moment)
                match = Match::None;
            else
                m_fired.insert(entry, moment);
        }
        bool held = false;
        if (match == Match::Fire || match == Match::FireAndRemove)
            held = fire && fire(due.kind, due.payload);
        if (match == Match::Remove || match == Match::FireAndRemove) {
            m_entries.removeAt(i);
            if (match == Match::Remove) {
                const QStringList f = entry.split(u'#');
                result.expired.append({f.value(0), f.value(1), f.value(2)});
            }
            // A file that cannot be written now is written again with the next removal or
            // save; until then the entry is gone from this run only.
            if (!path.isEmpty() && !save(path))
                result.rewriteFailed = true;
        } else {
            ++i;
        }
        // The entry that moved up, or the next one, is examined once the event's window closes.
        if (held) {
            result.resumeAt = i;
            break;
        }
    }
    return result;
}

QList<TimedEvents::Due> TimedEvents::dueAt(const QDateTime &now) const
{
    QList<Due> due;
    for (const QString &entry : m_entries) {
        Due one;
        QDateTime moment;
        // Only this second: what a check at that moment would fire, a first one included.
        const QDateTime second(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                 now.time().second()), now.timeSpec());
        const Match match = examine(entry, now, second.addMSecs(-1), one, moment);
        if (match == Match::Fire || match == Match::FireAndRemove)
            due.append(one);
    }
    return due;
}

QString TimedEvents::entryText(Repetition repetition, const QString &dateOrDay,
                               const QString &weekdays, const QString &time, const QString &payload,
                               int kind)
{
    const QString tail = time + u'#' + payload + u'#' + QString::number(kind);
    switch (repetition) {
    case Repetition::Once:
        return dateOrDay + u'#' + tail;
    case Repetition::Daily:
        return u"D#"_s + tail;
    case Repetition::Monthly:
        return u"M#"_s + dateOrDay + u'#' + tail;
    case Repetition::Weekly:
        return u"W#"_s + weekdays + u'#' + tail;
    }
    return QString();
}

int TimedEvents::daysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return year != 0 && QDate::isLeapYear(year) ? 29 : 28;
    default:
        return 30;
    }
}
