#include "language/tablebuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The companion's language commands, run as a user runs them: the real binary, copied into a
// program folder of its own whose tables come from the Unihan fixture.
class TestLanguageCommands : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_tool;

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
        const QString built = QDir(QStringLiteral(MIROKA_PROGRAM_DIR)).filePath(u"miroka-tool"_qs);
        if (!QFile::exists(built))
            QSKIP("miroka-tool is not built");
        QVERIFY(m_dir.isValid());
        m_tool = QDir(m_dir.path()).filePath(u"miroka-tool"_qs);
        QVERIFY(QFile::copy(built, m_tool));

        TableBuilder b;
        const auto text = TableBuilder::readUnihanFile(
            QDir(QStringLiteral(MIROKA_TEST_DATA_DIR)).filePath(u"Unihan_Readings.txt"_qs));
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
        QTest::newRow("reading") << QStringList {u"reading"_qs, u"好"_qs} << 0 << u"hǎo\n"_qs;
        QTest::newRow("empty reading") << QStringList {u"reading"_qs, u"，"_qs} << 0 << u"\n"_qs;
        QTest::newRow("readings") << QStringList {u"readings"_qs, u"好"_qs} << 0 << u"hǎo hào\n"_qs;
        QTest::newRow("no readings") << QStringList {u"readings"_qs, u"x"_qs} << 0 << u"\n"_qs;
        QTest::newRow("syllable") << QStringList {u"syllable"_qs, u"mɑ"_qs} << 0 << u"true\n"_qs;
        QTest::newRow("not a syllable")
            << QStringList {u"syllable"_qs, u"hao3"_qs} << 0 << u"false\n"_qs;
        QTest::newRow("syllable of character")
            << QStringList {u"syllable"_qs, u"--char"_qs, u"好"_qs} << 0 << u"true\n"_qs;
        QTest::newRow("chinese") << QStringList {u"chinese"_qs, u"好"_qs} << 0 << u"true\n"_qs;
        QTest::newRow("not chinese") << QStringList {u"chinese"_qs, u"，"_qs} << 0 << u"false\n"_qs;
        QTest::newRow("missing argument") << QStringList {u"reading"_qs} << 2 << QString();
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
        QTest::newRow("plan") << QStringList {u"speak-plan"_qs, u"银行不行"_qs}
                              << u"yin2 hang2 bu4 xing2\n"_qs;
        QTest::newRow("first 行") << QStringList {u"reading-at"_qs, u"银行不行"_qs, u"2"_qs}
                                  << u"háng\n"_qs;
        QTest::newRow("second 行") << QStringList {u"reading-at"_qs, u"银行不行"_qs, u"4"_qs}
                                   << u"xíng\n"_qs;
    }
    void speechPlansOnGeneratedData()
    {
        const QDir program(QStringLiteral(MIROKA_PROGRAM_DIR));
        if (!QFile::exists(program.filePath(u"tables/polyphonic.txt"_qs)))
            QSKIP("the data is not generated (scripts/data.sh)");
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QProcess tool;
        tool.start(program.filePath(u"miroka-tool"_qs), args);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), output);
    }

    void missingTables()
    {
        QTemporaryDir bare;
        const QString tool = QDir(bare.path()).filePath(u"miroka-tool"_qs);
        QVERIFY(QFile::copy(m_tool, tool));
        QProcess p;
        p.start(tool, {u"reading"_qs, u"好"_qs});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("tables"));
    }
};

QTEST_GUILESS_MAIN(TestLanguageCommands)
#include "tst_languagecommands.moc"
