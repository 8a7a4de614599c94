/*
 * Runs the built `miroka-tool` binary with its `drill` subcommand as a child process and reads its
 * standard output. For each kind and a fixed seed, the printed lines must match the texts
 * `PracticeSet::Make` gives under `SeededRandom` with the same seed. The same seed must repeat the
 * output and another seed must change it. Bad arguments must end with exit code 2 and print
 * nothing. All tests are skipped when the binary is absent.
 */
#include "activities/practiceset.h"
#include "platform/seededrandom.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// miroka-tool drill, run as a user runs it: the real binary of the program folder.
class TestDrillCommand : public QObject
{
    Q_OBJECT

    QString m_tool;

    struct Result
    {
        int exitCode = -1;
        QString out;
    };
    // Only standard output is read. After 30 seconds without finishing, the default `Result` comes
    // back with exit code -1 and empty output, which fails the callers' checks.
    Result run(const QStringList &args)
    {
        QProcess p;
        p.start(m_tool, QStringList {u"drill"_s} + args);
        if (!p.waitForFinished(30000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tool = QDir(TestPaths::programDir()).filePath(u"miroka-tool"_s);
        if (!QFile::exists(m_tool))
            QSKIP("miroka-tool is not built");
    }

    // The set the window would show after the same seed, one question a line.
    void printsTheWindowsSet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("add") << u"add"_s << 10 << u"^\\d+\\+\\d+=$"_s;
        QTest::newRow("sub") << u"sub"_s << 20 << u"^\\d+-\\d+=$"_s;
        QTest::newRow("mul") << u"mul"_s << 10 << u"^\\d+×\\d+=$"_s;
        QTest::newRow("div") << u"div"_s << 20 << u"^\\d+÷\\d+=$"_s;
    }
    void printsTheWindowsSet()
    {
        QFETCH(QString, kind);
        QFETCH(int, range);
        QFETCH(QString, pattern);
        const Result r = run({kind, QString::number(range), u"2024"_s});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 20);
        const QRegularExpression shape(pattern);
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        SeededRandom random(2024);
        // `kindNamed` is dereferenced unchecked, since every row uses one of the four kind names
        // the tool accepts.
        const auto k = *PracticeSet::kindNamed(kind);
        QStringList expected;
        for (const auto &q : PracticeSet::Make(k, range, random))
            expected.append(PracticeSet::text(k, q));
        QCOMPARE(lines, expected);
        // The same seed, the same set; another seed, another set.
        QCOMPARE(run({kind, QString::number(range), u"2024"_s}).out, r.out);
        QVERIFY(run({kind, QString::number(range), u"2025"_s}).out != r.out);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("kind") << QStringList {u"pow"_s, u"10"_s, u"1"_s};
        // Only 10 and 20 are valid ranges, so 15 is refused.
        QTest::newRow("range") << QStringList {u"add"_s, u"15"_s, u"1"_s};
        QTest::newRow("seed") << QStringList {u"add"_s, u"10"_s, u"x"_s};
        // A seed is missing: too few arguments.
        QTest::newRow("count") << QStringList {u"add"_s, u"10"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestDrillCommand)
#include "tst_drillcommand.moc"
