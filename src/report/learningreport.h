#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <cmath>

// What the parent's report shows of one child, as figures: the window draws them, the companion
// prints them, the printed page carries both.
struct LearningReport
{
    // The activities minutes are counted for, in the order they are shown.
    static constexpr int kActivities = 6; // main, reading, practice, quiz, arithmetic, desk
    static constexpr int kMinuteDays = 30;
    static constexpr int kDueShown = 20;
    static constexpr int kHardestShown = 10;
    // "Remembered now": FSRS's chance of recall at least this.
    static constexpr double kRemembered = 0.9;

    enum class Period { Day, Week, Month };

    // Characters known at the end of a day.
    struct Known
    {
        QDate day;
        int familiar = 0; // moved to familiar (reading double click, 我学会了)
        int fresh = 0; // met, not (yet) moved to familiar
        int remembered = 0; // chance of recall >= kRemembered on that day
    };

    struct DayMinutes
    {
        QDate day;
        std::array<double, kActivities> minutes {};
        double total() const;
    };

    // One week, Monday to Sunday; a rate is NaN in a week without answers.
    struct Week
    {
        QDate monday;
        int quizAnswers = 0;
        int quizRight = 0; // right at the first try
        int writingScored = 0;
        int writingPassed = 0;
        int arithmeticSets = 0;
        int arithmeticRight = 0;
        int arithmeticQuestions = 0;
        double quizAccuracy() const; // percent
        double writingPassRate() const; // percent
        double arithmeticScore() const; // percent right
    };

    struct Character
    {
        QString character;
        int lapses = 0;
        double stability = 0; // 0 while never rated
        QDate due;
        int reviews = 0;
    };

    QString child;
    QDate today;
    QDate firstDay; // of the history; invalid when there is none

    QList<Known> known; // one per day, firstDay (or the period asked) to today
    QList<DayMinutes> minutes; // the last kMinuteDays days, today last
    QList<Week> weeks; // oldest first, this week last
    QList<Character> due; // today's, most overdue first, at most kDueShown
    int dueCount = 0; // all due today
    QList<Character> hardest; // most lapses, then lowest stability

    int sessions = 0;
    int reviews = 0;

    // Nothing logged or reviewed at all: the friendly empty page instead of empty charts.
    bool isEmpty() const { return !firstDay.isValid(); }
    const Known &now() const { return known.constLast(); }

    // The known characters at the end of each day, week or month (the last one ends today).
    QList<Known> knownBy(Period period) const;
    // The period that fits the span of the history on a chart.
    Period fittingPeriod() const;
};

// The name an activity is shown with.
QString activityTitle(int activity);
