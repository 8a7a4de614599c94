/*
 * Runs the built miroka-tool binary as a separate process, the way a user runs it, and compares
 * its exit code and standard output. initTestCase copies the binary into a temporary folder and
 * writes tables built from the Unihan fixture into that same folder. speechPlansOnGeneratedData
 * runs the binary in the program folder against its generated tables. missingTables runs a copy
 * alone in an empty folder. A test is skipped when the binary or generated data it needs is
 * absent.
 */
#include "language/tablebuilder.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The companion's language commands, run as a user runs them: the real binary, copied into a
// program folder of its own whose tables come from the Unihan fixture.
class TestLanguageCommands : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_tool;

    // Returns exit code -1 and no output when the process has not finished within 30 seconds.
    // Standard error is not read.
    QPair<int, QString> run(const QStringList &args)
    {
        QProcess p;
        p.start(m_tool, args);
        if (!p.waitForFinished(30000))
            return {-1, QString()};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString built = QDir(TestPaths::programDir()).filePath(u"miroka-tool"_s);
        if (!QFile::exists(built))
            QSKIP("miroka-tool is not built");
        QVERIFY(m_dir.isValid());
        m_tool = QDir(m_dir.path()).filePath(u"miroka-tool"_s);
        // The copy sits in m_dir, where b.write below puts the tables it is run against.
        QVERIFY(QFile::copy(built, m_tool));

        TableBuilder b;
        const auto text = TableBuilder::readUnihanFile(
            QDir(TestPaths::testDataDir()).filePath(u"Unihan_Readings.txt"_s));
        QVERIFY(text);
        b.addUnihanText(*text);
        QVERIFY(b.build());
        QVERIFY(b.write(m_dir.path()));
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("reading") << QStringList {u"reading"_s, u"好"_s} << 0 << u"hǎo\n"_s;
        // A character with no reading still prints a line, empty.
        QTest::newRow("empty reading") << QStringList {u"reading"_s, u"，"_s} << 0 << u"\n"_s;
        // Several readings are printed on one line, separated by spaces.
        QTest::newRow("readings") << QStringList {u"readings"_s, u"好"_s} << 0 << u"hǎo hào\n"_s;
        QTest::newRow("no readings") << QStringList {u"readings"_s, u"x"_s} << 0 << u"\n"_s;
        QTest::newRow("syllable") << QStringList {u"syllable"_s, u"mɑ"_s} << 0 << u"true\n"_s;
        QTest::newRow("not a syllable")
            << QStringList {u"syllable"_s, u"hao3"_s} << 0 << u"false\n"_s;
        QTest::newRow("syllable of character")
            << QStringList {u"syllable"_s, u"--char"_s, u"好"_s} << 0 << u"true\n"_s;
        QTest::newRow("chinese") << QStringList {u"chinese"_s, u"好"_s} << 0 << u"true\n"_s;
        QTest::newRow("not chinese") << QStringList {u"chinese"_s, u"，"_s} << 0 << u"false\n"_s;
        // A missing argument exits with code 2 and prints nothing on standard output.
        QTest::newRow("missing argument") << QStringList {u"reading"_s} << 2 << QString();
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const auto [code, out] = run(args);
        QCOMPARE(code, exitCode);
        QCOMPARE(out, output);
    }

    // On the generated data: the word around a character decides its reading where it covers it.
    void speechPlansOnGeneratedData_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        // The plan gives tone-numbered syllables, one per character. The 行 in 银行 is read as hang2
        // and the one in 不行 as xing2.
        QTest::newRow("plan") << QStringList {u"speak-plan"_s, u"银行不行"_s}
                              << u"yin2 hang2 bu4 xing2\n"_s;
        // Positions count from 1, so 2 is the first 行 and 4 the second.
        QTest::newRow("first 行") << QStringList {u"reading-at"_s, u"银行不行"_s, u"2"_s}
                                  << u"háng\n"_s;
        QTest::newRow("second 行")
            << QStringList {u"reading-at"_s, u"银行不行"_s, u"4"_s} << u"xíng\n"_s;
    }
    void speechPlansOnGeneratedData()
    {
        const QDir program(TestPaths::programDir());
        if (!QFile::exists(program.filePath(u"tables/polyphonic.txt"_s)))
            QSKIP("the data is not generated (scripts/data.sh)");
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QProcess tool;
        tool.start(program.filePath(u"miroka-tool"_s), args);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), output);
    }

    void missingTables()
    {
        QTemporaryDir bare;
        const QString tool = QDir(bare.path()).filePath(u"miroka-tool"_s);
        // Copied into a folder without tables, the binary must fail with exit code 1 and name the
        // tables on standard error.
        QVERIFY(QFile::copy(m_tool, tool));
        QProcess p;
        p.start(tool, {u"reading"_s, u"好"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("tables"));
    }
};

QTEST_GUILESS_MAIN(TestLanguageCommands)
#include "tst_languagecommands.moc"
