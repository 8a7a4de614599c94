/*
 * Runs the miroka-tool executable from the program folder as a child process and checks its
 * review-replay and memory commands against the library's own results. run() writes the given
 * bytes to the tool's standard input, closes it, waits, and returns standard output decoded as
 * UTF-8, with the exit code passed back when asked for. Replay expectations come from stepping
 * Fsrs over the same days and ratings in-process. Memory expectations come from a store written
 * through MemoryStore in a user folder named per process, which is removed before any comparison.
 */
#include "doubles/fakeclock.h"
#include "memory/memorystore.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString tool()
{
    return TestPaths::programDir() + QStringLiteral("/miroka-tool");
}

// Closing the write channel ends the tool's input. The result of waitForFinished is ignored, so a
// run longer than 60 seconds returns whatever standard output holds by then.
QString run(const QStringList &args, const QByteArray &input = {}, int *exitCode = nullptr)
{
    QProcess p;
    p.start(tool(), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString number(double x)
{
    return QString::number(x, 'g', 10);
}

} // namespace

class TestMemoryCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replayPrintsEachStep()
    {
        const Fsrs fsrs(0.85);
        std::optional<MemoryState> s;
        QString expected;
        // Each step is the days since the previous review and a rating. In the piped input the
        // ratings appear as numbers: Good 3, Again 1, Easy 4.
        const QList<std::pair<int, Rating>> steps
            = {{0, Rating::Good}, {3, Rating::Good}, {0, Rating::Again}, {40, Rating::Easy}};
        for (const auto &[days, rating] : steps) {
            s = fsrs.nextState(s, days, rating);
            // One expected line per step: stability, difficulty and next interval in days,
            // tab-separated.
            expected += number(s->stability) + u'\t' + number(s->difficulty) + u'\t'
                + QString::number(fsrs.nextInterval(s->stability)) + u'\n';
        }
        // The input has a blank line between the second and third steps, but the expectation has
        // only four lines, so the tool must skip blank lines. The tool's argument is the same
        // value given to Fsrs above.
        QCOMPARE(run({u"review-replay"_s, u"0.85"_s}, "0\t3\n3\t3\n\n0\t1\n40\t4\n"), expected);
        int code = 0;
        // A rating written as a word, with no parameter argument, must end the tool with exit code
        // 2.
        run({u"review-replay"_s}, "3\tgood\n", &code);
        QCOMPARE(code, 2);
    }

    // A child's memory in the program folder, listed the earliest due first, and today's review.
    void memoryListsTheChildsCharacters()
    {
        // The process id keeps the child's folder name unique for this run.
        const QString name = u"记忆测试"_s + QString::number(QCoreApplication::applicationPid());
        QDir users(TestPaths::programDir() + QStringLiteral("/user"));
        QVERIFY(users.mkpath(name));
        const QString folder = users.filePath(name);
        FakeClock clock;
        {
            MemoryStore store(clock);
            store.open(folder);
            store.recordReview(u"大"_s, Rating::Good, ReviewSource::Quiz);
            store.recordReview(u"小"_s, Rating::Again, ReviewSource::Quiz);
            store.recordExposure(u"中"_s);
        }
        // The exposed 中 and the Again-rated 小 are due the next day; the Good-rated 大 is due two
        // days on.
        const QString next = clock.at.date().addDays(1).toString(Qt::ISODate);
        const QString after = clock.at.date().addDays(2).toString(Qt::ISODate);
        const QString listed = run({u"memory"_s, name});
        // A dash marks a character with no FSRS state yet. 中, only met, shows 0 in the column
        // where the rated ones show 1.
        const QString expected = u"中\t-\t-\t"_s + next + u"\t0\t0\n"_s + u"小\t0.212\t6.4133\t"_s
            + next + u"\t1\t0\n"_s + u"大\t2.3065\t2.11810397\t"_s + after + u"\t1\t0\n"_s;
        // Long past on the real clock: all due, the rated ones before the one only met.
        const QString due = run({u"memory"_s, name, u"--due"_s});
        // The folder is removed before the comparisons, so a failing QCOMPARE does not leave it in
        // the program's user folder.
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(listed, expected);
        // With --due the order changes: 小 comes before 中 although both are due the same day.
        QCOMPARE(due,
                 u"小\t0.212\t6.4133\t"_s + next + u"\t1\t0\n"_s + u"中\t-\t-\t"_s + next
                     + u"\t0\t0\n"_s + u"大\t2.3065\t2.11810397\t"_s + after + u"\t1\t0\n"_s);
    }

    void aChildWithoutMemoryIsToldSo()
    {
        int code = 0;
        // A child with no memory prints nothing and exits with 1.
        QCOMPARE(run({u"memory"_s, u"没有这个孩子"_s}, {}, &code), QString());
        QCOMPARE(code, 1);
        // A name that climbs out of the user folder exits with 2 instead.
        run({u"memory"_s, u"../x"_s}, {}, &code);
        QCOMPARE(code, 2);
    }
};

QTEST_GUILESS_MAIN(TestMemoryCommands)
#include "tst_memorycommands.moc"
