#include "reportfigures.h"

#include "memory/fsrs.h"
#include "memory/memorydatabase.h"
#include "memory/sessionlog.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
// A stay the program never closed (a killed run) counts until the next thing logged, at most
// this long: the child was not there all night.
constexpr qint64 kOpenStayMs = 60 * kMinuteMs;

// Local midnights from the first day to the day after today: a time's day by binary search,
// the local time zone and its clock changes applied once per day rather than once per review.
class Days
{
public:
    Days(const QDate &first, const QDate &last) : m_first(first)
    {
        const qint64 count = first.daysTo(last) + 2;
        m_midnights.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            m_midnights.append(first.addDays(i).startOfDay().toMSecsSinceEpoch());
    }
    int count() const { return int(m_midnights.size()) - 1; }
    // The day's index: -1 before the first day, count() - 1 for anything after the last (a
    // clock set back since).
    int indexOf(qint64 ms) const
    {
        const auto it = std::upper_bound(m_midnights.begin(), m_midnights.end(), ms);
        return std::min(int(it - m_midnights.begin()) - 1, count() - 1);
    }
    qint64 midnight(int index) const { return m_midnights.at(index); }
    QDate date(int index) const { return m_first.addDays(index); }

private:
    QDate m_first;
    QList<qint64> m_midnights;
};

QDate mondayOf(const QDate &day)
{
    return day.addDays(1 - day.dayOfWeek());
}

std::optional<qint64> earliest(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql) || !q.next() || q.isNull(0))
        return std::nullopt;
    return q.value(0).toLongLong();
}

// The last day on which a review that left this stability is still remembered: elapsed t
// with retrievability >= 0.9, which FSRS makes the stability itself, up to rounding.
int rememberedDays(const Fsrs &fsrs, double stability)
{
    int t = int(std::floor(stability));
    while (t > 0 && fsrs.retrievability(t, stability) < LearningReport::kRemembered)
        --t;
    while (fsrs.retrievability(t + 1, stability) >= LearningReport::kRemembered)
        ++t;
    return t;
}

LearningReport::Character characterOf(const QSqlQuery &q)
{
    LearningReport::Character c;
    c.character = q.value(0).toString();
    c.stability = q.isNull(1) ? 0 : q.value(1).toDouble();
    c.due = QDate::fromString(q.value(2).toString(), Qt::ISODate);
    c.lapses = q.value(3).toInt();
    c.reviews = q.value(4).toInt();
    return c;
}

} // namespace

LearningReport ReportFigures::forChild(const QString &child, const QString &userFolder,
                                       const QDateTime &now, int days, QString *error)
{
    const QString file = MemoryDatabase::fileIn(userFolder);
    LearningReport empty;
    empty.child = child;
    empty.today = now.date();
    if (!QFileInfo::exists(file))
        return empty;
    MemoryDatabase db;
    const MemoryDatabase::Opening opening = db.open(file, MemoryDatabase::Access::ReadOnly);
    if (opening.outcome == MemoryDatabase::Outcome::Failed) {
        if (error)
            *error = opening.error;
        return empty;
    }
    LearningReport report = compute(db, now, days);
    report.child = child;
    return report;
}

LearningReport ReportFigures::compute(MemoryDatabase &db, const QDateTime &now, int days)
{
    LearningReport r;
    r.today = now.date();
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);

    // Where the history starts: the earliest thing the file knows.
    // A file of an older schema has no log yet: its queries fail and count as nothing.
    std::optional<qint64> first;
    for (const QString &sql :
         {u"SELECT min(introduced) FROM state"_s, u"SELECT min(time) FROM reviews"_s,
          u"SELECT min(login) FROM sessions"_s, u"SELECT min(start) FROM activities"_s,
          u"SELECT min(time) FROM arithmetic"_s}) {
        const std::optional<qint64> t = earliest(q, sql);
        if (t && (!first || *t < *first))
            first = t;
    }
    q.finish();
    if (!first)
        return r;
    r.firstDay = std::min(QDateTime::fromMSecsSinceEpoch(*first).date(), r.today);
    const QDate minutesFrom = r.today.addDays(1 - LearningReport::kMinuteDays);
    const Days dayTable(std::min(r.firstDay, minutesFrom), r.today);
    const int n = dayTable.count();
    QDate seriesFrom = r.firstDay;
    if (days > 0)
        seriesFrom = std::max(seriesFrom, r.today.addDays(1 - days));
    const int seriesStart = int(dayTable.date(0).daysTo(seriesFrom));

    // Weeks of the series, every one shown even without answers.
    QMap<QDate, LearningReport::Week> weeks;
    for (QDate monday = mondayOf(seriesFrom); monday <= r.today; monday = monday.addDays(7))
        weeks[monday].monday = monday;
    auto weekOf = [&](int index) -> LearningReport::Week * {
        if (index < seriesStart)
            return nullptr;
        auto it = weeks.find(mondayOf(dayTable.date(index)));
        return it == weeks.end() ? nullptr : &it.value();
    };

    // Met: the day each character was introduced.
    QList<int> introduced(n + 1, 0), familiar(n + 1, 0), remembered(n + 1, 0);
    if (q.exec(u"SELECT introduced FROM state"_s))
        while (q.next())
            ++introduced[std::max(0, dayTable.indexOf(q.value(0).toLongLong()))];
    q.finish();

    // Every review once, in the order given: the weekly rates, the first move to familiar and,
    // replayed through FSRS, the days on which each character was remembered.
    struct Replay
    {
        std::optional<MemoryState> state;
        int day = 0; // of the last review
        int rememberedTo = -1; // the last day it stays remembered without another review
        bool familiar = false;
    };
    const Fsrs fsrs;
    QHash<QString, Replay> replays;
    auto remember = [&](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, n - 1);
        if (from > to)
            return;
        ++remembered[from];
        --remembered[to + 1];
    };
    if (q.exec(u"SELECT character, time, rating, source FROM reviews"_s)) {
        while (q.next()) {
            ++r.reviews;
            const int day = dayTable.indexOf(q.value(1).toLongLong());
            const auto rating = Rating(std::clamp(q.value(2).toInt(), 1, 4));
            const QString source = q.value(3).toString();
            Replay &c = replays[q.value(0).toString()];
            if (c.state)
                remember(c.day, std::min(c.rememberedTo, day - 1));
            const double elapsed = c.state ? std::max(0, day - c.day) : 0;
            c.state = fsrs.nextState(c.state, elapsed, rating);
            c.day = day;
            c.rememberedTo = day + rememberedDays(fsrs, c.state->stability);
            if (rating == Rating::Easy && !c.familiar
                && (source == u"reading"_s || source == u"writing"_s)) {
                c.familiar = true;
                ++familiar[std::max(0, day)];
            }
            LearningReport::Week *week = weekOf(day);
            if (!week)
                continue;
            if (source == u"quiz"_s) {
                ++week->quizAnswers;
                week->quizRight += rating == Rating::Good;
            } else if (source == u"writing"_s && rating != Rating::Easy) {
                ++week->writingScored;
                week->writingPassed += rating == Rating::Good;
            }
        }
    }
    q.finish();
    for (const Replay &c : std::as_const(replays))
        remember(c.day, c.rememberedTo);

    int met = 0, moved = 0, recalled = 0;
    for (int i = 0; i < n; ++i) {
        met += introduced[i];
        moved += familiar[i];
        recalled += remembered[i];
        if (i >= seriesStart)
            r.known.append({dayTable.date(i), moved, std::max(0, met - moved), recalled});
    }

    // Minutes a day in each activity, the last days: a stay over midnight counts on both days.
    for (int i = n - LearningReport::kMinuteDays; i < n; ++i)
        r.minutes.append({dayTable.date(i), {}});
    const int minutesStart = n - LearningReport::kMinuteDays;
    q.prepare(u"SELECT activity, start, end FROM activities WHERE start >= ? ORDER BY start"_s);
    q.addBindValue(dayTable.midnight(minutesStart) - 24 * 3600 * 1000);
    struct Stay
    {
        int activity;
        qint64 start, end;
    };
    QList<Stay> stays;
    if (q.exec()) {
        while (q.next()) {
            Activity a;
            if (!SessionLog::activityNamed(q.value(0).toString(), a))
                continue;
            stays.append(
                {int(a), q.value(1).toLongLong(), q.isNull(2) ? -1 : q.value(2).toLongLong()});
        }
    }
    q.finish();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (qsizetype i = 0; i < stays.size(); ++i) {
        Stay s = stays[i];
        if (s.end < 0) {
            const qint64 next = i + 1 < stays.size() ? stays[i + 1].start : nowMs;
            s.end = std::min(next, s.start + kOpenStayMs);
        }
        for (qint64 t = s.start; t < s.end;) {
            const int day = dayTable.indexOf(t);
            const qint64 dayEnd = dayTable.midnight(day + 1);
            const qint64 until = std::min(s.end, dayEnd);
            if (day >= minutesStart && t >= dayTable.midnight(0))
                r.minutes[day - minutesStart].minutes[s.activity] += double(until - t) / kMinuteMs;
            if (until <= t)
                break;
            t = until;
        }
    }

    if (q.exec(u"SELECT time, right, total FROM arithmetic"_s)) {
        while (q.next()) {
            if (LearningReport::Week *week = weekOf(dayTable.indexOf(q.value(0).toLongLong()))) {
                ++week->arithmeticSets;
                week->arithmeticRight += q.value(1).toInt();
                week->arithmeticQuestions += q.value(2).toInt();
            }
        }
    }
    q.finish();
    r.weeks = weeks.values();

    if (q.exec(u"SELECT count(*) FROM sessions"_s) && q.next())
        r.sessions = q.value(0).toInt();
    q.finish();

    q.prepare(u"SELECT character, stability, due, lapses, reps FROM state WHERE due <= ? "
              "ORDER BY due, stability IS NULL, stability, character"_s);
    q.addBindValue(r.today.toString(Qt::ISODate));
    if (q.exec()) {
        while (q.next()) {
            if (r.dueCount++ < LearningReport::kDueShown)
                r.due.append(characterOf(q));
        }
    }
    q.finish();
    q.prepare(u"SELECT character, stability, due, lapses, reps FROM state "
              "WHERE stability IS NOT NULL ORDER BY lapses DESC, stability, character LIMIT ?"_s);
    q.addBindValue(LearningReport::kHardestShown);
    if (q.exec())
        while (q.next())
            r.hardest.append(characterOf(q));
    q.finish();
    return r;
}
