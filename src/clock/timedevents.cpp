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

bool sameSecond(const QString &field, const QTime &now)
{
    const auto time = parseTime(field);
    return time && time->hour() == now.hour() && time->minute() == now.minute()
        && time->second() == now.second();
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

TimedEvents::Match TimedEvents::examine(const QString &entry, const QDateTime &now, Due &due)
{
    const QStringList f = entry.split(u'#');
    const QTime time = now.time();
    const QDate today = now.date();
    const QString first = f.value(0);
    if (first == u"D") {
        if (f.size() >= 4 && sameSecond(f[1], time)) {
            due = {kindOf(f[3]), f[2]};
            return Match::Fire;
        }
        return Match::None;
    }
    if (first == u"M") {
        if (f.size() >= 5 && sameSecond(f[2], time) && f[1].trimmed().toInt() == today.day()) {
            due = {kindOf(f[4]), f[3]};
            return Match::Fire;
        }
        return Match::None;
    }
    if (first == u"W") {
        const int weekday = today.dayOfWeek() % 7; // 0 Sunday … 6 Saturday
        if (f.size() >= 5 && sameSecond(f[2], time) && f[1].contains(QChar(u'0' + weekday))) {
            due = {kindOf(f[4]), f[3]};
            return Match::Fire;
        }
        return Match::None;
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
    qsizetype i = qMax<qsizetype>(0, from);
    while (i < m_entries.size()) {
        const QString entry = m_entries[i];
        Due due;
        const Match match = examine(entry, now(), due);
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
        const Match match = examine(entry, now, one);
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
