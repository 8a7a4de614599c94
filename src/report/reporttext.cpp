/*
 * Turns a LearningReport into lines of text: a heading, a short summary, one line per character
 * and, in everything, all the figures section by section. The printed page and the window call
 * summary and characterLines as well, so all three read alike. The number formats are set here:
 * minutes as whole numbers, stability to one decimal place, and percentages rounded, with "-" for
 * NaN.
 */
#include "reporttext.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ReportText {

namespace {

// qRound rounds halves away from zero, so 12.5 minutes reads "13".
QString minutes(double m)
{
    return QString::number(qRound(m));
}

// A stability of zero or less (characterOf stores 0 when the column is NULL) shows "-"; otherwise
// it shows one decimal place, so 3.26 reads "3.3".
QString days(double stability)
{
    return stability > 0 ? QString::number(stability, 'f', 1) : u"-"_s;
}

} // namespace

// A NaN marks a week without answers; any other value is rounded, so 84.6 becomes "85%".
QString percent(double value)
{
    return std::isnan(value) ? u"-"_s : QString::number(qRound(value)) + u'%';
}

QString heading(const LearningReport &report)
{
    return QString::fromUtf16(kTitle) + u" — "_s + report.child;
}

QStringList summary(const LearningReport &report)
{
    QStringList lines;
    lines << u"日期：%1"_s.arg(report.today.toString(Qt::ISODate));
    // An empty report gives just the date line and the empty-report message.
    if (report.isEmpty()) {
        lines << QString::fromUtf16(kEmpty);
        return lines;
    }
    // Today's familiar, new and remembered counts come from now(). The minutes are summed over
    // every day in report.minutes.
    const LearningReport::Known &now = report.now();
    double total = 0;
    for (const LearningReport::DayMinutes &d : report.minutes)
        total += d.total();
    lines << u"从 %1 开始学习，共 %2 次登录，%3 次练习记录。"_s
                 .arg(report.firstDay.toString(Qt::ISODate))
                 .arg(report.sessions)
                 .arg(report.reviews);
    lines << u"熟字 %1 个，生字 %2 个，现在记得牢的字 %3 个。"_s.arg(now.familiar)
                 .arg(now.fresh)
                 .arg(now.remembered);
    lines << u"最近 %1 天共学习 %2 分钟。"_s.arg(LearningReport::kMinuteDays).arg(minutes(total));
    lines << u"今天该复习 %1 个字。"_s.arg(report.dueCount);
    return lines;
}

QStringList characterLines(const QList<LearningReport::Character> &characters)
{
    QStringList lines;
    for (const LearningReport::Character &c : characters)
        lines << u"%1  忘记 %2 次  记忆 %3 天  复习日 %4"_s.arg(c.character)
                     .arg(c.lapses)
                     .arg(days(c.stability))
                     .arg(c.due.toString(Qt::ISODate));
    return lines;
}

QStringList everything(const LearningReport &report, LearningReport::Period period)
{
    QStringList lines;
    lines << heading(report);
    lines << summary(report);
    if (report.isEmpty())
        return lines;

    // The sections are separated by blank lines, and their columns by tabs, so the lines paste as
    // a table.
    lines << QString() << u"认识的字（日期 熟字 生字 记得牢）"_s;
    const QList<LearningReport::Known> known = report.knownBy(period);
    for (const LearningReport::Known &k : known)
        lines << u"%1\t%2\t%3\t%4"_s.arg(k.day.toString(Qt::ISODate))
                     .arg(k.familiar)
                     .arg(k.fresh)
                     .arg(k.remembered);

    // The header titles run in activity index order, the same order in which each day's minutes
    // are written below.
    QString header = u"每天学习的分钟（日期"_s;
    for (int a = 0; a < LearningReport::kActivities; ++a)
        header += u' ' + activityTitle(a);
    lines << QString() << header + u"）"_s;
    for (const LearningReport::DayMinutes &d : report.minutes) {
        QString line = d.day.toString(Qt::ISODate);
        for (const double m : d.minutes)
            line += u'\t' + minutes(m);
        lines << line;
    }

    lines << QString() << u"每周（周一 试题正确率 写字过关率 算术成绩）"_s;
    for (const LearningReport::Week &w : report.weeks)
        lines << u"%1\t%2\t%3\t%4"_s.arg(w.monday.toString(Qt::ISODate), percent(w.quizAccuracy()),
                                         percent(w.writingPassRate()),
                                         percent(w.arithmeticScore()));

    lines << QString() << u"今天该复习的字（共 %1 个）"_s.arg(report.dueCount);
    lines << characterLines(report.due);
    lines << QString() << u"最难记的字"_s;
    lines << characterLines(report.hardest);
    return lines;
}

} // namespace ReportText
