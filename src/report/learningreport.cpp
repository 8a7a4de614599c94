/*
 * Derives figures for the parent's report from the collected data: percentages for a week's
 * answers, minute totals per day, known-character points thinned to days, weeks or months, and the
 * period that suits the length of the history. Rates come from percent, which gives NaN for an
 * empty count. activityTitle maps an activity index to its shown name.
 */
#include "learningreport.h"

#include <limits>
#include <numeric>

namespace {

double percent(int part, int whole)
{
    // For example 7 of 10 gives 70; a week with no answers gives NaN rather than 0.
    return whole > 0 ? 100.0 * part / whole : std::numeric_limits<double>::quiet_NaN();
}

// The last day of the period that holds day.
QDate periodEnd(const QDate &day, LearningReport::Period period)
{
    switch (period) {
    case LearningReport::Period::Day:
        return day;
    case LearningReport::Period::Week:
        // Qt numbers Monday 1 to Sunday 7, so a week ends on Sunday: a Wednesday (3) moves 4 days
        // on.
        return day.addDays(7 - day.dayOfWeek());
    case LearningReport::Period::Month:
        return QDate(day.year(), day.month(), day.daysInMonth());
    }
    // Reached only for a value outside the enum; it treats the day as its own period.
    return day;
}

} // namespace

double LearningReport::DayMinutes::total() const
{
    // The sum over every activity of the day.
    return std::accumulate(minutes.begin(), minutes.end(), 0.0);
}

double LearningReport::Week::quizAccuracy() const
{
    return percent(quizRight, quizAnswers);
}

double LearningReport::Week::writingPassRate() const
{
    return percent(writingPassed, writingScored);
}

double LearningReport::Week::arithmeticScore() const
{
    return percent(arithmeticRight, arithmeticQuestions);
}

QList<LearningReport::Known> LearningReport::knownBy(Period period) const
{
    QList<Known> points;
    for (qsizetype i = 0; i < known.size(); ++i) {
        const bool last = i + 1 == known.size();
        // A day is kept when it closes its period; the last entry is always kept too, so the final
        // point is today even in the middle of a week or month.
        if (last || periodEnd(known[i].day, period) == known[i].day)
            points.append(known[i]);
    }
    return points;
}

LearningReport::Period LearningReport::fittingPeriod() const
{
    // Up to 60 days are shown per day, up to 400 per week, and longer histories per month.
    if (known.size() <= 60)
        return Period::Day;
    return known.size() <= 400 ? Period::Week : Period::Month;
}

QString activityTitle(int activity)
{
    static const char16_t *const titles[LearningReport::kActivities]
        = {u"主画面", u"阅读", u"练习", u"试题", u"算术", u"全屏桌面"};
    // An index outside the list gives an empty title.
    return activity >= 0 && activity < LearningReport::kActivities
        ? QString::fromUtf16(titles[activity])
        : QString();
}
