#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestTextFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

private Q_SLOTS:
    void writesGbkWithCrLf()
    {
        QVERIFY(TextFile::writeLines(path("a.txt"), {u"乖宝贝-"_s, u"x"_s}));
        QCOMPARE(bytesOf(path("a.txt")), QByteArray("\xB9\xD4\xB1\xA6\xB1\xB4-\r\nx\r\n"));
    }

    void readsAndTrims_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("  a b \r\nc\r\n") << QStringList {u"a b"_s, u"c"_s};
        QTest::newRow("lf, no last ending") << QByteArray("a\nb") << QStringList {u"a"_s, u"b"_s};
        QTest::newRow("empty lines kept")
            << QByteArray("\r\n\r\nz\r\n") << QStringList {QString(), QString(), u"z"_s};
        QTest::newRow("tabs are not spaces") << QByteArray("\tx \r\n") << QStringList {u"\tx"_s};
        QTest::newRow("gbk") << QByteArray("\xBA\xC3\r\n") << QStringList {u"好"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList {};
    }
    void readsAndTrims()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        put(path("r.txt"), bytes);
        QCOMPARE(TextFile::readLines(path("r.txt")).value(), lines);
    }

    void readsOnlyWhatIsAsked()
    {
        put(path("m.txt"), QByteArray("1\r\n2\r\n3\r\n"));
        QCOMPARE(TextFile::readLines(path("m.txt"), 2).value(), (QStringList {u"1"_s, u"2"_s}));
        QCOMPARE(TextFile::readFirstLine(path("m.txt")).value(), u"1"_s);
        QVERIFY(!TextFile::readLines(path("missing.txt")));
        QVERIFY(!TextFile::readFirstLine(path("missing.txt")));
    }

    void strayCarriageReturnsBeforeTheEnding()
    {
        // A damaged settings file: a value must not keep a carriage return a rewrite would split.
        put(path("cr.txt"), "0\r \r\n\r1 \r\n");
        QCOMPARE(TextFile::readLines(path("cr.txt")).value(), (QStringList {u"0"_s, u"\r1"_s}));
        // Lines kept as written keep their spaces; a rewrite gives them back unchanged.
        QCOMPARE(TextFile::readLines(path("cr.txt"), -1, TextFile::Trim::Keep).value(),
                 (QStringList {u"0\r "_s, u"\r1 "_s}));
    }

    void hugeLineIsCut()
    {
        QByteArray big(TextFile::kMaxLineBytes + 1000, 'x');
        put(path("big.txt"), big + "\r\nnext\r\n");
        const QStringList lines = TextFile::readLines(path("big.txt")).value();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].size(), TextFile::kMaxLineBytes);
        QCOMPARE(lines[1], u"next"_s);
    }

    void rewritesReadOnlyFile()
    {
        put(path("ro.txt"), "old\r\n");
        QFile::setPermissions(path("ro.txt"), QFileDevice::ReadOwner);
        QVERIFY(TextFile::writeLines(path("ro.txt"), {u"new"_s}));
        QCOMPARE(bytesOf(path("ro.txt")), QByteArray("new\r\n"));
    }

    void appendKeepsContent()
    {
        put(path("u.ini"), "a-\r\nb-"); // last line without its ending
        QVERIFY(TextFile::appendLine(path("u.ini"), u"c-1"_s));
        QCOMPARE(bytesOf(path("u.ini")), QByteArray("a-\r\nb-\r\nc-1\r\n"));
        QVERIFY(TextFile::appendLine(path("new.ini"), u"d-"_s));
        QCOMPARE(bytesOf(path("new.ini")), QByteArray("d-\r\n"));
    }

    void failedSaveLeavesOldFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QDir(m_dir.path()).mkdir(u"locked"_s);
        const QString p = m_dir.filePath(u"locked/f.txt"_s);
        put(p, "keep\r\n");
        QFile::setPermissions(m_dir.filePath(u"locked"_s),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!TextFile::writeLines(p, {u"lost"_s}));
        QCOMPARE(bytesOf(p), QByteArray("keep\r\n"));
        QFile::setPermissions(m_dir.filePath(u"locked"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
