/*
 * Runs the program's report command as a separate process against two children's folders under the
 * program's user folder, and checks its text output, its PDF output and its exit codes.
 * initTestCase must run first: it makes both folders and plays their histories, dated two days
 * back. cleanupTestCase removes both folders. The sister's history holds only 火, so 火 never
 * appearing in the first child's report shows that the command reads only the named child's
 * folder.
 */
#include "historyscript.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Waits up to 60 seconds and returns the program's standard output decoded as UTF-8. The exit code
// is stored only when a pointer is passed.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString tool()
{
    return TestPaths::programDir() + QStringLiteral("/miroka-tool");
}

} // namespace

// The companion's report of a child in the program folder: the window's figures as text, and
// the same pages as a PDF.
class TestReportCommand : public QObject
{
    Q_OBJECT

    QString m_name = u"报告测试"_s + QString::number(QCoreApplication::applicationPid());
    // Both names carry the process id, so each run of this test gets its own folders.
    QString m_sister = m_name + u"妹"_s;
    QDir m_users {TestPaths::programDir() + QStringLiteral("/user")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_users.mkpath(m_name));
        QVERIFY(m_users.mkpath(m_sister));
        // Two days ago on the real clock, which the companion reads.
        playHistory(m_users.filePath(m_name),
                    u"login; stay quiz; quiz 山 3; quiz 水 1; read 目 4; sums 16 20; wait 12;"
                    " logout"_s,
                    QDate::currentDate().addDays(-2));
        // The sister's only record is 火, which the tests then look for in the first child's report
        // and must not find.
        playHistory(m_users.filePath(m_sister), u"quiz 火 1"_s, QDate::currentDate().addDays(-2));
    }
    void cleanupTestCase()
    {
        QDir(m_users.filePath(m_name)).removeRecursively();
        QDir(m_users.filePath(m_sister)).removeRecursively();
    }

    void textHoldsTheFigures()
    {
        const QString text = run(tool(), {u"report"_s, m_name});
        // The history was played two days before today, so the minutes row is keyed by that ISO
        // date.
        const QString day = QDate::currentDate().addDays(-2).toString(Qt::ISODate);
        QVERIFY2(text.startsWith(u"学习报告 — "_s + m_name + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(u"共 1 次登录，3 次练习记录"_s), qPrintable(text));
        // 目, read with the top rating, counts as familiar; 山 and 水 from the quiz count as new.
        QVERIFY2(text.contains(u"熟字 1 个，生字 2 个"_s), qPrintable(text));
        // Only the 12 minutes of the one wait land in a column; every other activity shows zero.
        QVERIFY2(text.contains(day + u"\t0\t0\t0\t12\t0\t0\n"_s), qPrintable(text)); // minutes
        // 50% comes from one of the two quiz answers passing, the dash from there being no writing
        // score, and 80% from 16 of 20 sums.
        QVERIFY2(text.contains(u"\t50%\t-\t80%\n"_s), qPrintable(text)); // the week
        QVERIFY(!text.contains(u"火"_s));
    }

    void thePdfHoldsTheSame()
    {
        const QString pdf = QDir::temp().filePath(m_name + u".pdf"_s);
        int code = -1;
        run(tool(), {u"report"_s, m_name, u"--days"_s, u"7"_s, u"--pdf"_s, pdf}, &code);
        QCOMPARE(code, 0);
        const QString text = run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        // The file is removed before the checks, so a failing QVERIFY, which returns at once, does
        // not leave it behind.
        QFile::remove(pdf);
        QVERIFY2(text.contains(u"学习报告 — "_s + m_name), qPrintable(text));
        QVERIFY2(text.contains(u"熟字 1 个，生字 2 个"_s), qPrintable(text));
        QVERIFY(!text.contains(u"火"_s));
    }

    void badArguments()
    {
        // Usage errors exit with 2: a missing name, a day count that is not a number, and a name
        // that climbs out of the user folder. A well-formed name with no folder exits with 1.
        int code = 0;
        run(tool(), {u"report"_s}, &code);
        QCOMPARE(code, 2);
        run(tool(), {u"report"_s, m_name, u"--days"_s, u"x"_s}, &code);
        QCOMPARE(code, 2);
        run(tool(), {u"report"_s, u"../etc"_s}, &code);
        QCOMPARE(code, 2);
        run(tool(), {u"report"_s, u"没有这个人"_s}, &code);
        QCOMPARE(code, 1);
    }
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
