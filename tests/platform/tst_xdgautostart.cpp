/*
 * Tests the XDG autostart entry, which writes a desktop file under autostart/ in a given config
 * folder, reads its Exec command back and removes it. Autostart::commandFor builds the quoted
 * command, and Autostart::launcherFor chooses between a recorded launcher and the program's own
 * path. Each case works in its own temporary folder, so only the XDG_CONFIG_HOME check touches the
 * environment.
 */
#include "platform/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXdgAutostart : public QObject
{
    Q_OBJECT

    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void writesAnEntryThatReadsBack_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << u"/opt/miroka/miroka"_s << u"Exec=\"/opt/miroka/miroka\" -k"_s;
        QTest::newRow("spaces and chinese")
            << u"/home/a b/识字/miroka"_s << u"Exec=\"/home/a b/识字/miroka\" -k"_s;
        QTest::newRow("shell characters")
            << u"/x/$HOME`id`\"q\\/miroka"_s
            << u"Exec=\"/x/\\\\$HOME\\\\`id\\\\`\\\\\"q\\\\\\\\/miroka\" -k"_s;
    }
    void writesAnEntryThatReadsBack()
    {
        QFETCH(QString, executable);
        QFETCH(QString, execLine);
        QTemporaryDir dir;
        XdgAutostart entry(u"Miroka"_s, dir.path());
        // Nothing has been written yet, so read gives nothing.
        QVERIFY(!entry.read());
        const QString command = Autostart::commandFor(executable, u"-k"_s);
        QVERIFY(entry.write(command));
        QCOMPARE(entry.filePath(), dir.filePath(u"autostart/Miroka.desktop"_s));
        const QString text = QString::fromUtf8(bytesOf(entry.filePath()));
        QVERIFY(text.startsWith(u"[Desktop Entry]\n"_s));
        // The text is split into lines so the Exec line must stand whole; on failure the file's
        // text is printed.
        QVERIFY2(text.split(u'\n').contains(execLine), qPrintable(text));
        QCOMPARE(entry.read(), command);
        QVERIFY(entry.remove());
        QVERIFY(!entry.read());
    }

    // An install records its launcher in the program folder; only an executable file there
    // replaces the program's own path.
    void launcherFromTheProgramFolder_data()
    {
        QTest::addColumn<QString>("recorded"); // %1 is a folder of the test
        QTest::addColumn<bool>("taken");
        QTest::newRow("executable launcher") << u"%1/bin/miroka\n"_s << true;
        QTest::newRow("no trailing newline") << u"%1/bin/miroka"_s << true;
        QTest::newRow("not executable") << u"%1/bin/readme"_s << false;
        QTest::newRow("a folder") << u"%1/bin"_s << false;
        QTest::newRow("missing") << u"%1/bin/gone"_s << false;
        // A relative path is refused even though bin/miroka exists under the folder.
        QTest::newRow("relative") << u"bin/miroka"_s << false;
        // Two lines are refused even though both name the executable launcher.
        QTest::newRow("two lines") << u"%1/bin/miroka\n%1/bin/miroka"_s << false;
        QTest::newRow("empty") << QString() << false;
        // The dash means no launcher.path file is written at all.
        QTest::newRow("no file") << u"-"_s << false;
    }
    void launcherFromTheProgramFolder()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"bin"_s));
        QVERIFY(QDir(dir.path()).mkpath(u"lib/miroka"_s));
        QFile launcher(dir.filePath(u"bin/miroka"_s));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.close();
        // Only bin/miroka gets the owner execute bit; bin/readme stays a plain, empty file.
        launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile readme(dir.filePath(u"bin/readme"_s));
        QVERIFY(readme.open(QIODevice::WriteOnly));
        const QString program = dir.filePath(u"lib/miroka"_s);
        if (recorded != u"-") {
            QFile path(program + u"/launcher.path"_s);
            QVERIFY(path.open(QIODevice::WriteOnly));
            // %1 becomes the temporary folder, which makes the recorded path absolute.
            path.write(recorded.arg(dir.path()).toUtf8());
        }
        const QString executable = program + u"/miroka"_s;
        QCOMPARE(Autostart::launcherFor(program, executable),
                 taken ? dir.filePath(u"bin/miroka"_s) : executable);
    }

    void readsOnlyTheEntryGroup()
    {
        QTemporaryDir dir;
        XdgAutostart entry(u"Miroka"_s, dir.path());
        QDir().mkpath(dir.filePath(u"autostart"_s));
        QFile f(entry.filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An Exec under another group, a key that only starts with Exec, and spaces around the
        // equals sign check that just the Desktop Entry group's own Exec key is read, with its
        // value trimmed.
        f.write("[Other]\nExec=wrong\n[Desktop Entry]\nExecutable=no\nExec = \"/p/miroka\" -k\n");
        f.close();
        QCOMPARE(entry.read(), u"\"/p/miroka\" -k"_s);
    }

    void followsXdgConfigHome()
    {
        qputenv("XDG_CONFIG_HOME", "/somewhere/config");
        QCOMPARE(XdgAutostart::userConfigFolder(), u"/somewhere/config"_s);
        // An empty XDG_CONFIG_HOME counts as unset and falls back to .config in the home folder.
        qputenv("XDG_CONFIG_HOME", "");
        QCOMPARE(XdgAutostart::userConfigFolder(), QDir::home().filePath(u".config"_s));
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "tst_xdgautostart.moc"
