/*
 * Checks the Fsrs scheduler in three ways: the state after a first review for each rating,
 * retrievability and intervals around stability, and step-by-step agreement with a reference
 * scheduler run under node. Doubles are compared with a relative tolerance of 1e-4 through
 * closeRelative. The reference check replays the reference output line by line. It carries the
 * state along each history and starts afresh with no state when the history id changes.
 */
#include "memory/fsrs.h"
#include "testpaths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The tolerance scales with the larger value: 100 and 100.005 differ by 0.005, which is within
// 0.0100005.
bool closeRelative(double a, double b)
{
    return std::abs(a - b) <= 1e-4 * std::max(std::abs(a), std::abs(b));
}

} // namespace

class TestFsrs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A first review takes the rating's own weight as stability and D0(G) as difficulty.
    void firstReview_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<int>("interval");
        QTest::newRow("again") << 1 << 0.212 << 6.4133 << 1;
        QTest::newRow("hard") << 2 << 1.2931 << 5.11217071 << 1;
        QTest::newRow("good") << 3 << 2.3065 << 2.11810397 << 2;
        QTest::newRow("easy") << 4 << 8.2956 << 1.0 << 8;
    }
    void firstReview()
    {
        QFETCH(int, rating);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, interval);
        // Each row traces to its interval: 2.3065 gives 2, 8.2956 gives 8, and 0.212 is raised to
        // 1, so a first review never waits less than one day.
        const Fsrs fsrs;
        const MemoryState state = fsrs.nextState(std::nullopt, 0, Rating(rating));
        QCOMPARE(state.stability, stability);
        QVERIFY2(closeRelative(state.difficulty, difficulty),
                 qPrintable(QString::number(state.difficulty, 'g', 12)));
        QCOMPARE(fsrs.nextInterval(state.stability), interval);
    }

    // At t = S recall is at 90 % whatever the decay; a retention of 0.9 then waits S days.
    void retrievabilityMeetsNinetyPercentAtStability()
    {
        const Fsrs fsrs;
        QCOMPARE(fsrs.retrievability(0, 5), 1.0);
        QVERIFY(closeRelative(fsrs.retrievability(37, 37), 0.9));
        QCOMPARE(fsrs.nextInterval(37), 37);
        QVERIFY(Fsrs(0.8).nextInterval(37) > 37);
        QVERIFY(Fsrs(0.95).nextInterval(37) < 37);
        // A very large stability is capped at kMaximumInterval, and a tiny one is still given 1
        // day.
        QCOMPARE(fsrs.nextInterval(1e9), Fsrs::kMaximumInterval);
        QCOMPARE(fsrs.nextInterval(0.001), 1);
    }

    // Thousands of random histories scheduled by the reference implementation (ts-fsrs, run by
    // node): every state and interval along each must be ours too.
    void agreesWithTheReferenceImplementation()
    {
        const QString node = QStandardPaths::findExecutable(u"node"_s);
        // A missing node fails the test instead of skipping it.
        if (node.isEmpty())
            QFAIL("node is missing: scripts/deps.sh installs it");
        QProcess reference;
        reference.start(
            node,
            {TestPaths::sourceDir() + QStringLiteral("/tools/fsrs/reference.js"), u"3000"_s, u"7"_s});
        QVERIFY(reference.waitForFinished(120000));
        QVERIFY2(reference.exitCode() == 0, reference.readAllStandardError().constData());
        // Each line has eight tab-separated fields: history id, retention, elapsed days, rating,
        // stability, difficulty, interval, and the retrievability before the review.
        const QList<QByteArray> lines = reference.readAllStandardOutput().split('\n');

        // One scheduler per retention is built the first time that retention appears and is reused
        // afterwards.
        std::map<double, Fsrs> schedulers;
        std::optional<MemoryState> state;
        QByteArray history;
        int compared = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> f = line.split('\t');
            QCOMPARE(f.size(), 8);
            if (f[0] != history) {
                history = f[0];
                state.reset();
            }
            const double retention = f[1].toDouble();
            const Fsrs &fsrs = schedulers.try_emplace(retention, retention).first->second;
            const double elapsed = f[2].toDouble();
            const QByteArray where = "history " + history + ", line: " + line;
            // Retrievability is only checked when a review came before, since a first review has
            // no stability to decay.
            if (state)
                QVERIFY2(
                    closeRelative(fsrs.retrievability(elapsed, state->stability), f[7].toDouble()),
                    where.constData());
            state = fsrs.nextState(state, elapsed, Rating(f[3].toInt()));
            QVERIFY2(closeRelative(state->stability, f[4].toDouble()), where.constData());
            QVERIFY2(closeRelative(state->difficulty, f[5].toDouble()), where.constData());
            QVERIFY2(fsrs.nextInterval(state->stability) == f[6].toInt(), where.constData());
            ++compared;
        }
        // Requiring over 10000 compared lines shows that the output was really parsed.
        QVERIFY(compared > 10000);
    }
};

QTEST_GUILESS_MAIN(TestFsrs)
#include "tst_fsrs.moc"
