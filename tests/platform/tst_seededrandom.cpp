/*
 * Checks the seeded generator: equal seeds give equal sequences, each draw stays in its range,
 * every face of a six-sided draw turns up, and two unseeded generators differ.
 */
#include "platform/seededrandom.h"

#include <QTest>

class TestSeededRandom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The companion repeats a practice set from its seed: one seed, one sequence.
    void sameSeedSameDraws()
    {
        SeededRandom a(42), b(42), c(43);
        QList<double> first, second, other;
        for (int i = 0; i < 100; ++i) {
            first.append(a.uniform());
            second.append(b.uniform());
            other.append(c.uniform());
        }
        QCOMPARE(first, second);
        // Seed 43 must differ from seed 42 in at least one of the 100 draws.
        QVERIFY(first != other);
    }

    void drawsStayInRange()
    {
        SeededRandom r(7);
        QList<int> seen(6, 0);
        for (int i = 0; i < 20000; ++i) {
            const double x = r.uniform();
            QVERIFY(x >= 0.0 && x < 1.0);
            const int k = r.upTo(6);
            QVERIFY(k >= 1 && k <= 6);
            ++seen[k - 1];
        }
        for (int count : seen)
            QVERIFY(count > 2500); // every value comes up, about 3333 times each
    }

    void unseededDiffer()
    {
        SeededRandom a, b;
        // Two pairs are compared, so the test fails only if both happen to match by chance.
        QVERIFY(a.uniform() != b.uniform() || a.uniform() != b.uniform());
    }
};

QTEST_GUILESS_MAIN(TestSeededRandom)
#include "tst_seededrandom.moc"
