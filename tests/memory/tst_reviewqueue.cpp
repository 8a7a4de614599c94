#include "doubles/fakeclock.h"
#include "memory/reviewqueue.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDay = 24 * 3600 * 1000;

// A child's memory in a fresh folder, on a clock the test moves.
struct Child
{
    Child() : store(clock), queue(store, clock) { store.open(dir.path()); }
    QTemporaryDir dir;
    FakeClock clock;
    MemoryStore store;
    ReviewQueue queue;
};

} // namespace

class TestReviewQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Quiz right, wrong, right, a writing pass: the missed character comes back first, each on
    // the day FSRS gives it, and not before.
    void charactersComeBackOnTheirDays()
    {
        Child c;
        c.queue.rated(u"大"_s, Rating::Good, ReviewSource::Quiz); // right at the first try
        c.queue.rated(u"小"_s, Rating::Again, ReviewSource::Quiz); // wrong
        c.queue.rated(u"上"_s, Rating::Hard, ReviewSource::Quiz); // right after a wrong answer
        c.queue.rated(u"下"_s, Rating::Good, ReviewSource::Writing); // 过关
        QVERIFY(c.queue.todayCharacters().isEmpty());

        const Fsrs fsrs;
        const auto dueIn = [&](Rating r) {
            return fsrs.nextInterval(fsrs.nextState(std::nullopt, 0, r).stability);
        };
        QCOMPARE(dueIn(Rating::Again), 1);
        QCOMPARE(dueIn(Rating::Hard), 1);
        QCOMPARE(dueIn(Rating::Good), 2);

        c.clock.advance(kDay);
        // Both due today; the least stable first.
        QCOMPARE(c.queue.todayCharacters(), QStringList({u"小"_s, u"上"_s}));
        c.clock.advance(6 * kDay);
        // A week later the missed ones are six days overdue, the known ones five.
        QCOMPARE(c.queue.todayCharacters(), QStringList({u"小"_s, u"上"_s, u"下"_s, u"大"_s}));
        QCOMPARE(c.queue.count(), 4);

        c.queue.rated(u"小"_s, Rating::Good, ReviewSource::Quiz);
        QCOMPARE(c.queue.todayCharacters(), QStringList({u"上"_s, u"下"_s, u"大"_s}));
        const auto m = c.store.memoryOf(u"小"_s);
        QCOMPARE(m->due, c.clock.at.date().addDays(fsrs.nextInterval(m->state->stability)));
    }

    // At most the day's limit, counting the due ones already reviewed today; the next day has a
    // full limit again.
    void theDailyLimitCountsTheDaysWork()
    {
        Child c;
        c.queue.setDailyLimit(5);
        const QString characters = u"一二三四五六七八九十"_s;
        for (const QChar ch : characters)
            c.queue.rated(ch, Rating::Again, ReviewSource::Quiz);
        c.clock.advance(kDay);
        QCOMPARE(c.queue.todayCharacters(),
                 QStringList({u"一"_s, u"七"_s, u"三"_s, u"九"_s, u"二"_s}));

        c.queue.rated(u"一"_s, Rating::Good, ReviewSource::Quiz);
        c.queue.rated(u"七"_s, Rating::Good, ReviewSource::Quiz);
        QCOMPARE(c.queue.count(), 3);
        // A rating of a character that was not due takes no place of the day's work.
        c.queue.rated(u"山"_s, Rating::Good, ReviewSource::Quiz);
        c.queue.rated(u"一"_s, Rating::Good, ReviewSource::Quiz);
        QCOMPARE(c.queue.count(), 3);
        for (const QString &ch : c.queue.todayCharacters())
            c.queue.rated(ch, Rating::Good, ReviewSource::Quiz);
        QCOMPARE(c.queue.count(), 0);

        c.clock.advance(kDay);
        QCOMPARE(c.queue.count(), 5);
    }

    // Meeting a character makes it due tomorrow; meeting it again changes nothing. On one due
    // day, a character already rated, whose memory is known to fade, comes before one only met.
    void aCharacterMetIsDueTomorrow()
    {
        Child c;
        QVERIFY(c.queue.met(u"天"_s));
        c.queue.rated(u"地"_s, Rating::Again, ReviewSource::Quiz);
        QCOMPARE(c.queue.count(), 0);
        c.clock.advance(kDay);
        QVERIFY(c.queue.met(u"天"_s));
        QCOMPARE(c.queue.todayCharacters(), QStringList({u"地"_s, u"天"_s}));
        c.clock.advance(kDay);
        QCOMPARE(c.queue.todayCharacters(), QStringList({u"地"_s, u"天"_s}));
    }

    void aClosedStoreHasNoReview()
    {
        FakeClock clock;
        MemoryStore store(clock);
        ReviewQueue queue(store, clock);
        QVERIFY(!queue.met(u"天"_s));
        QVERIFY(!queue.rated(u"天"_s, Rating::Good, ReviewSource::Quiz));
        QCOMPARE(queue.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReviewQueue)
#include "tst_reviewqueue.moc"
