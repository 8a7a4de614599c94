/*
 * Builds the report's Qt Charts from a LearningReport: a date-axis line chart of known characters,
 * a stacked bar chart of minutes per activity and day, and two weekly percentage charts that share
 * one builder. The helpers in the anonymous namespace give every chart the same title font,
 * unanimated drawing, bottom legend, pen width and count axis, so the window and the printed page
 * look alike. Each public function returns a new QChart with its series and axes already added to
 * it, and the caller owns that chart. The two font functions list fallback families in order, so
 * the first one installed is the one used.
 */
#include "reportcharts.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ReportCharts {

namespace {

// The starting point for every chart: square corners (roundness 0) keep the background a plain
// rectangle, both on paper and beside the other charts.
QChart *chartTitled(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chineseFont(14));
    // Animations would draw half a chart into a page printed at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setFont(chineseFont(10));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundRoundness(0);
    return chart;
}

// Tick labels use the pinyin font because they are numbers and dates. The title and its font are
// set only when a title is given, so the date axis of known() stays untitled.
void styleAxis(QAbstractAxis *axis, const QString &title = {})
{
    axis->setLabelsFont(pinyinFont(8));
    if (!title.isEmpty()) {
        axis->setTitleText(title);
        axis->setTitleFont(chineseFont(10));
    }
}

// The known chart and the weekly charts both use this, so every line is 2.5 wide and only its
// colour tells the series apart.
QLineSeries *line(const QString &name, const QColor &colour)
{
    auto *series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(2.5);
    series->setPen(pen);
    return series;
}

// The floor of 4 keeps a nearly empty chart from getting a squashed range: with top 0 the axis
// still spans 0 to 4. applyNiceNumbers may then widen the top to a round value, for example 37 to
// a round step above it, and %d keeps the labels as whole counts.
QValueAxis *countAxis(double top, const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, std::max(top, 4.0));
    axis->setLabelFormat(u"%d"_s);
    axis->applyNiceNumbers();
    styleAxis(axis, title);
    return axis;
}

} // namespace

// The table has one entry per activity index. Any index outside 0 to kActivities - 1 gives gray
// rather than reading past the array.
QColor activityColour(int activity)
{
    static const QColor colours[LearningReport::kActivities] = {
        QColor(0x33, 0x33, 0x33), kFamiliar, kNew, kRemembered, kCurrent, QColor(0xD9, 0xA4, 0x00),
    };
    return activity >= 0 && activity < LearningReport::kActivities ? colours[activity] : Qt::gray;
}

// Families are tried in the order listed, so a system without the first font falls back to the
// next; pinyinFont works the same way.
QFont chineseFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({u"楷体_GB2312"_s, u"AR PL UKai CN"_s, u"WenQuanYi Zen Hei"_s});
    font.setPointSizeF(pointSize);
    return font;
}

QFont pinyinFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({u"Andika"_s, u"Liberation Sans"_s, u"WenQuanYi Zen Hei"_s});
    font.setPointSizeF(pointSize);
    return font;
}

// Each point of knownBy(period) adds one x value to all three series: the local midnight of its
// day, in milliseconds, as QDateTimeAxis expects. top keeps the highest of the three counts over
// all points, so the count axis fits them.
QChart *known(const LearningReport &report, LearningReport::Period period)
{
    QChart *chart = chartTitled(u"认识的字"_s);
    QLineSeries *familiar = line(u"熟字"_s, kFamiliar);
    QLineSeries *fresh = line(u"生字"_s, kNew);
    QLineSeries *remembered = line(u"记得牢（回忆率≥90%）"_s, kRemembered);
    const QList<LearningReport::Known> points = report.knownBy(period);
    int top = 0;
    for (const LearningReport::Known &k : points) {
        const qreal x = qreal(k.day.startOfDay().toMSecsSinceEpoch());
        familiar->append(x, k.familiar);
        fresh->append(x, k.fresh);
        remembered->append(x, k.remembered);
        top = std::max({top, k.familiar, k.fresh, k.remembered});
    }
    auto *axisX = new QDateTimeAxis;
    // Monthly points are labelled by year and month; daily and weekly points are labelled by month
    // and day.
    axisX->setFormat(period == LearningReport::Period::Month ? u"yyyy-MM"_s : u"MM-dd"_s);
    // A first day alone is a dot on a day's width, not a point lost on the axis.
    if (!points.isEmpty())
        axisX->setRange(
            std::min(points.constFirst().day, points.constLast().day.addDays(-1)).startOfDay(),
            points.constLast().day.startOfDay());
    // Point markers appear only while there are fewer than 40 points, so long series stay lines
    // rather than rows of dots.
    for (QLineSeries *s : {familiar, fresh, remembered})
        s->setPointsVisible(points.size() < 40);
    // The tick count follows the number of points but stays between 2 and 8: one point gives 2
    // ticks, and 100 points give 8.
    axisX->setTickCount(std::clamp(int(points.size()), 2, 8));
    styleAxis(axisX);
    QValueAxis *axisY = countAxis(top, u"字数"_s);
    // Both axes are added to the chart first, and each series is added before it attaches to them,
    // because attachAxis needs the series and the axis in the same chart.
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries *s : {familiar, fresh, remembered}) {
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    }
    return chart;
}

// One QBarSet per activity, each holding one value per day of report.minutes. Stacking makes a
// bar's height the day's total, so top, the largest daily total, is what the count axis must fit.
QChart *minutes(const LearningReport &report)
{
    QChart *chart = chartTitled(u"每天学习的分钟（最近%1天）"_s.arg(LearningReport::kMinuteDays));
    auto *series = new QStackedBarSeries;
    double top = 0;
    for (const LearningReport::DayMinutes &d : report.minutes)
        top = std::max(top, d.total());
    for (int a = 0; a < LearningReport::kActivities; ++a) {
        auto *set = new QBarSet(activityTitle(a));
        set->setColor(activityColour(a));
        // The border takes the fill colour, so the stacked segments show no outline between them.
        set->setBorderColor(activityColour(a));
        for (const LearningReport::DayMinutes &d : report.minutes)
            set->append(std::round(d.minutes[a] * 10) / 10);
        series->append(set);
    }
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // Thirty day numbers side by side would be cut to dots: a date every fifth bar, counted
    // back from today.
    auto *axisX = new QCategoryAxis;
    // Bar i sits at category value i, so each label is placed on its bar's value rather than
    // between category bounds.
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a unit on each side centres every bar in its slot: with 30 days the axis runs from -0.5
    // to 29.5.
    axisX->setRange(-0.5, report.minutes.size() - 0.5);
    // Starting at (size - 1) % 5 always labels the last bar (today): with 30 days the labels fall
    // on 4, 9, 14, 19, 24 and 29. With no days the start is -1, and the loop does not run.
    for (qsizetype i = (report.minutes.size() - 1) % 5; i < report.minutes.size(); i += 5)
        axisX->append(report.minutes[i].day.toString(u"MM-dd"_s), qreal(i));
    axisX->setGridLineVisible(false);
    styleAxis(axisX);
    QValueAxis *axisY = countAxis(top, u"分钟"_s);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    return chart;
}

namespace {

// Weeks on a time axis, a point at each Monday: a year of weeks keeps readable labels.
QChart *
weekly(const QString &title, const LearningReport &report,
       const QList<std::pair<QLineSeries *, double (LearningReport::Week::*)() const>> &lines)
{
    QChart *chart = chartTitled(title);
    // Each pair holds a series and the Week member function that gives its rate; all the weeks are
    // walked once for each series.
    for (const auto &[series, rate] : lines) {
        for (const LearningReport::Week &w : report.weeks) {
            // A week without answers leaves a gap in the points rather than a fall to zero.
            const double value = (w.*rate)();
            if (!std::isnan(value))
                series->append(qreal(w.monday.startOfDay().toMSecsSinceEpoch()), value);
        }
        // Markers are shown below 30 weeks, so that a year of weeks draws as a line.
        series->setPointsVisible(report.weeks.size() < 30);
    }
    auto *axisX = new QDateTimeAxis;
    axisX->setFormat(u"MM-dd"_s);
    // Taking the minimum with the last Monday less 7 days widens a one-week report to a week's
    // span: when the first and last Mondays are the same, the range starts on the Monday before.
    if (!report.weeks.isEmpty())
        axisX->setRange(
            std::min(report.weeks.constFirst().monday, report.weeks.constLast().monday.addDays(-7))
                .startOfDay(),
            report.weeks.constLast().monday.startOfDay());
    axisX->setTickCount(std::clamp(int(report.weeks.size()), 2, 8));
    styleAxis(axisX, u"每周一"_s);
    auto *axisY = new QValueAxis;
    // The rates are percentages, so the range is fixed at 0 to 100, and %% prints a literal
    // percent sign after each label.
    axisY->setRange(0, 100);
    axisY->setLabelFormat(u"%d%%"_s);
    styleAxis(axisY);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (const auto &l : lines) {
        chart->addSeries(l.first);
        l.first->attachAxis(axisX);
        l.first->attachAxis(axisY);
    }
    return chart;
}

} // namespace

// Two series on one chart: first-time quiz accuracy and writing pass rate, each read per week
// through its member function.
QChart *rates(const LearningReport &report)
{
    return weekly(u"每周：试题正确率和写字过关率"_s, report,
                  {{line(u"试题一次答对"_s, kRemembered), &LearningReport::Week::quizAccuracy},
                   {line(u"写字过关"_s, kFamiliar), &LearningReport::Week::writingPassRate}});
}

QChart *arithmetic(const LearningReport &report)
{
    return weekly(u"每周：算术成绩"_s, report,
                  {{line(u"算术答对的题"_s, kCurrent), &LearningReport::Week::arithmeticScore}});
}

} // namespace ReportCharts
