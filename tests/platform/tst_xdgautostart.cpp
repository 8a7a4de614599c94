#include "platform/xdgautostart.h"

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
        QVERIFY(!entry.read());
        const QString command = Autostart::commandFor(executable, u"-k"_s);
        QVERIFY(entry.write(command));
        QCOMPARE(entry.filePath(), dir.filePath(u"autostart/Miroka.desktop"_s));
        const QString text = QString::fromUtf8(bytesOf(entry.filePath()));
        QVERIFY(text.startsWith(u"[Desktop Entry]\n"_s));
        QVERIFY2(text.split(u'\n').contains(execLine), qPrintable(text));
        QCOMPARE(entry.read(), command);
        QVERIFY(entry.remove());
        QVERIFY(!entry.read());
    }

    void readsOnlyTheEntryGroup()
    {
        QTemporaryDir dir;
        XdgAutostart entry(u"Miroka"_s, dir.path());
        QDir().mkpath(dir.filePath(u"autostart"_s));
        QFile f(entry.filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nExec=wrong\n[Desktop Entry]\nExecutable=no\nExec = \"/p/miroka\" -k\n");
        f.close();
        QCOMPARE(entry.read(), u"\"/p/miroka\" -k"_s);
    }

    void followsXdgConfigHome()
    {
        qputenv("XDG_CONFIG_HOME", "/somewhere/config");
        QCOMPARE(XdgAutostart::userConfigFolder(), u"/somewhere/config"_s);
        qputenv("XDG_CONFIG_HOME", "");
        QCOMPARE(XdgAutostart::userConfigFolder(), QDir::home().filePath(u".config"_s));
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "tst_xdgautostart.moc"
