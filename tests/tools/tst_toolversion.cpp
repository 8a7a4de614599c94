/*
 * Checks that RunState::version() and the companion executable's --version output both equal the
 * project version macro fixed at build time. The companion check is skipped when that binary is
 * not in the program directory.
 */
#include "core/runstate.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The version has one place, the project's: the program and its companion answer it alike.
class TestToolVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programAnswersTheProjectVersion()
    {
        QCOMPARE(RunState::version(), QStringLiteral(MIROKA_PROJECT_VERSION));
    }

    void companionAnswersTheProjectVersion()
    {
        const QString tool = QDir(TestPaths::programDir()).filePath(u"miroka-tool"_s);
        if (!QFile::exists(tool))
            QSKIP("miroka-tool is not built");
        QProcess p;
        p.start(tool, {u"--version"_s});
        // Waits at most 30 seconds, so a companion that hangs fails the test here instead of
        // blocking the run.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
                 u"miroka-tool "_s + QStringLiteral(MIROKA_PROJECT_VERSION) + u'\n');
        QCOMPARE(p.readAllStandardError(), QByteArray());
    }
};

QTEST_MAIN(TestToolVersion)
#include "tst_toolversion.moc"
