/*
 * Builds a child's report figures from a history played into a temporary folder and compares them
 * with expected strings. The compared figures are the familiar, new and remembered counts, the
 * last week's three rates, each activity's minutes today and yesterday, the due count and the
 * hardest characters. playHistory returns the script's end time, and that time is passed to
 * ReportFigures::forChild as now, so the figures are measured at the script's end rather than on
 * the real clock. Further cases check the daily and weekly curves and the limit on days. They also
 * check that a missing memory file gives an empty report with no error, and a damaged one gives an
 * empty report with an error.
 */
#include "historyscript.h"
#include "report/reportfigures.h"
#include "report/reporttext.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Today's minutes as "activity=minutes" for the activities with any.
QString minutesOf(const LearningReport::DayMinutes &day)
{
    // Activities with zero minutes are skipped, so an idle day gives an empty string, which is
    // what the empty today and yesterday columns expect.
    QStringList parts;
    for (int a = 0; a < LearningReport::kActivities; ++a)
        if (day.minutes[a] > 0)
            parts << activityTitle(a) + u'=' + QString::number(day.minutes[a]);
    return parts.join(u' ');
}

// The characters are joined in list order, so each expected hardest string also fixes the ranking
// order.
QString charactersOf(const QList<LearningReport::Character> &list)
{
    QString s;
    for (const LearningReport::Character &c : list)
        s += c.character;
    return s;
}

} // namespace

class TestReportFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("known"); // familiar/new/remembered today
        QTest::addColumn<QString>("week"); // this week: quiz accuracy, writing pass, arithmetic
        QTest::addColumn<QString>("today"); // minutes today by activity
        QTest::addColumn<QString>("yesterday");
        QTest::addColumn<int>("due");
        QTest::addColumn<QString>("hardest");

        // Three answers make three new characters, all still remembered. Only one of the three
        // answers passes, giving 33%, and 水 ranks hardest.
        QTest::newRow("quiz answers") << u"quiz 山 3; quiz 水 1; quiz 火 2"_s << u"0/3/3"_s
                                      << u"33% - -"_s << u""_s << u""_s << 0 << u"水火山"_s;
        // Again leaves a stability of 0.2 days, Good 2.3: two days on, only 山 is recalled.
        QTest::newRow("forgetting") << u"quiz 山 3; quiz 水 1; day 2"_s << u"0/2/1"_s
                                    << u"50% - -"_s << u""_s << u""_s << 2 << u"水山"_s;
        // A day later than in the previous row, neither character is remembered any more, yet both
        // are still counted new and due.
        QTest::newRow("all forgotten") << u"quiz 山 3; quiz 水 1; day 3"_s << u"0/2/0"_s
                                       << u"50% - -"_s << u""_s << u""_s << 2 << u"水山"_s;
        // Reading's Easy and 我学会了 move to familiar; 我学会了 is not a writing score.
        QTest::newRow("familiar") << u"read 日 4; write 月 4; write 山 3; write 水 1; quiz 山 3"_s
                                  << u"2/2/4"_s << u"100% 50% -"_s << u""_s << u""_s << 0
                                  << u"水山日月"_s;
        // Meeting a character makes it new and due but gives it no rating, so nothing is
        // remembered, no rate is shown and the hardest list stays empty. The second meeting of 人
        // is counted once.
        QTest::newRow("met, never rated") << u"meet 人; meet 大; meet 人; day 1"_s << u"0/2/0"_s
                                          << u"- - -"_s << u""_s << u""_s << 2 << u""_s;
        // After a day, 山 fails where it had passed. Two passes in three answers give 67%, and 山
        // now ranks ahead of 水.
        QTest::newRow("a lapse") << u"quiz 山 3; quiz 水 3; day 1; quiz 山 1"_s << u"0/2/2"_s
                                 << u"67% - -"_s << u""_s << u""_s << 0 << u"山水"_s;
        // Only waits inside a stay count toward an activity: the 5 and 3 minutes on the main
        // screen add up to 8.
        QTest::newRow("minutes") << u"login; stay main; wait 5; stay quiz; wait 10; stay main;"
                                    " wait 3; logout"_s
                                 << u"0/0/0"_s << u"- - -"_s << u"主画面=8 试题=10"_s << u""_s << 0
                                 << u""_s;
        // After leave, the 20 minutes waited count for no activity until the next stay begins.
        QTest::newRow("a settings window between")
            << u"login; stay main; wait 5; leave; wait 20;"
               " stay desk; wait 4; logout"_s
            << u"0/0/0"_s << u"- - -"_s << u"主画面=5 全屏桌面=4"_s << u""_s << 0 << u""_s;
        // A 20-minute stay starting at 23:50 is split at midnight: 10 minutes go to yesterday and
        // 10 to today.
        QTest::newRow("over midnight")
            << u"at 23:50; login; stay reading; wait 20; logout"_s << u"0/0/0"_s << u"- - -"_s
            << u"阅读=10"_s << u"阅读=10"_s << 0 << u""_s;
        // A run killed in a stay: counted until now, at most an hour.
        QTest::newRow("killed in a stay")
            << u"login; stay practice; wait 90; killed"_s << u"0/0/0"_s << u"- - -"_s
            << u"练习=60"_s << u""_s << 0 << u""_s;
        // 18 and 10 correct answers out of 20 each make 28 of 40, shown as 70%.
        QTest::newRow("sums") << u"sums 18 20; sums 10 20"_s << u"0/0/0"_s << u"- - 70%"_s << u""_s
                              << u""_s << 0 << u""_s;
    }

    // The week rates come from the last week. The minutes list always holds kMinuteDays days
    // ending on the script's end date, so yesterday is the second last entry.
    void figures()
    {
        QFETCH(QString, history);
        QTemporaryDir dir;
        const QDateTime now = playHistory(dir.path(), history);
        const LearningReport r = ReportFigures::forChild(u"小明"_s, dir.path(), now);
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.child, u"小明"_s);
        const LearningReport::Known &k = r.now();
        QFETCH(QString, known);
        QCOMPARE(u"%1/%2/%3"_s.arg(k.familiar).arg(k.fresh).arg(k.remembered), known);
        const LearningReport::Week &w = r.weeks.constLast();
        QFETCH(QString, week);
        QCOMPARE(ReportText::percent(w.quizAccuracy()) + u' '
                     + ReportText::percent(w.writingPassRate()) + u' '
                     + ReportText::percent(w.arithmeticScore()),
                 week);
        QCOMPARE(r.minutes.size(), LearningReport::kMinuteDays);
        QCOMPARE(r.minutes.constLast().day, now.date());
        QFETCH(QString, today);
        QCOMPARE(minutesOf(r.minutes.constLast()), today);
        QFETCH(QString, yesterday);
        QCOMPARE(minutesOf(r.minutes.at(r.minutes.size() - 2)), yesterday);
        QFETCH(int, due);
        QCOMPARE(r.dueCount, due);
        QFETCH(QString, hardest);
        QCOMPARE(charactersOf(r.hardest), hardest);
    }

    // The curves: one point a day from the first day, the counts as they stood each evening.
    void knownOverTime()
    {
        QTemporaryDir dir;
        // 'day 1' and 'day 9' fall on the second and tenth day after 2024-05-01, so the daily
        // curve has ten points, with index 0 being the first day.
        const QDateTime now = playHistory(
            dir.path(), u"quiz 山 3; day 1; read 山 4; quiz 水 3; day 9; write 火 3"_s);
        const LearningReport r = ReportFigures::forChild(u"小明"_s, dir.path(), now);
        QCOMPARE(r.firstDay, QDate(2024, 5, 1));
        QCOMPARE(r.known.size(), 10);
        auto row = [&](int day) {
            const LearningReport::Known &k = r.known.at(day);
            return u"%1/%2/%3"_s.arg(k.familiar).arg(k.fresh).arg(k.remembered);
        };
        QCOMPARE(row(0), u"0/1/1"_s);
        // On the second day, reading 山 makes it familiar and 水 is new; both are remembered that
        // evening.
        QCOMPARE(row(1), u"1/1/2"_s);
        QCOMPARE(row(9), u"1/2/2"_s); // 山 (Easy) holds for weeks, 水 fell away, 火 today
        // Weekly points end each Sunday and today; 2024-05-01 is a Wednesday.
        const QList<LearningReport::Known> weeks = r.knownBy(LearningReport::Period::Week);
        // The first weekly point is Sunday 2024-05-05 and the second is today, 2024-05-10. All ten
        // days fall within one month, so the monthly curve has a single point.
        QCOMPARE(weeks.size(), 2);
        QCOMPARE(weeks[0].day, QDate(2024, 5, 5));
        QCOMPARE(weeks[1].day, QDate(2024, 5, 10));
        QCOMPARE(r.knownBy(LearningReport::Period::Month).size(), 1);
        // --days limits the curve, not what it counts.
        const LearningReport last = ReportFigures::forChild(u"小明"_s, dir.path(), now, 3);
        // With a limit of 3 days the curve keeps only the last three points, yet the first of them
        // still counts 山, learnt earlier, as familiar.
        QCOMPARE(last.known.size(), 3);
        QCOMPARE(last.known.constFirst().familiar, 1);
    }

    // With no memory file in the folder, the report is empty, no error is given, and the summary
    // shows the kEmpty text.
    void noFileIsAnEmptyReport()
    {
        QTemporaryDir dir;
        QString error;
        const LearningReport r = ReportFigures::forChild(u"小红"_s, dir.path(),
                                                         QDateTime::currentDateTime(), 0, &error);
        QVERIFY(r.isEmpty());
        QVERIFY(error.isEmpty());
        QVERIFY(
            ReportText::summary(r).join(u'\n').contains(QString::fromUtf16(ReportText::kEmpty)));
    }

    void aDamagedFileIsAnEmptyReportWithAReason()
    {
        QTemporaryDir dir;
        // Plain text is written where MemoryDatabase expects its file. The report is still empty,
        // but now the error text is filled in.
        QFile f(MemoryDatabase::fileIn(dir.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
        f.close();
        QString error;
        const LearningReport r = ReportFigures::forChild(u"小红"_s, dir.path(),
                                                         QDateTime::currentDateTime(), 0, &error);
        QVERIFY(r.isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"
