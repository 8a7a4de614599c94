/*
 * Exercises TextFile, which reads and writes line files as GBK with CRLF endings. On reading it
 * trims spaces, caps line length, limits the line count and refuses anything other than a regular
 * file. On saving it must either succeed completely or leave the old bytes and no stray entry
 * behind. HostileFiles supplies the awkward conditions: pipes, per-process file size limits,
 * unreadable modes and a tiny mounted disk. linesAfter and writeLinesKeeping form a pair: the
 * first returns the bytes after the lines a caller took, and the second writes new lines followed
 * by those bytes.
 */
#include "doubles/hostilefiles.h"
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

    // Files live in the class's shared temporary folder, so data rows reusing a name overwrite the
    // previous row's file.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        // QVERIFY here only returns from put, so the calling test carries on after a failed open.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

private Q_SLOTS:
    void writesGbkWithCrLf()
    {
        QVERIFY(TextFile::writeLines(path("a.txt"), {u"乖宝贝-"_s, u"x"_s}));
        // Every line, the last one included, ends with CRLF.
        QCOMPARE(bytesOf(path("a.txt")), QByteArray("\xB9\xD4\xB1\xA6\xB1\xB4-\r\nx\r\n"));
    }

    void readsAndTrims_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // Only spaces are trimmed, on both sides; an empty file gives an empty list rather than
        // one empty line.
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
        // The count limits how many lines are returned; a missing file makes the result test false
        // instead of giving an empty list.
        QCOMPARE(TextFile::readLines(path("m.txt"), 2).value(), (QStringList {u"1"_s, u"2"_s}));
        QCOMPARE(TextFile::readFirstLine(path("m.txt")).value(), u"1"_s);
        QVERIFY(!TextFile::readLines(path("missing.txt")));
        QVERIFY(!TextFile::readFirstLine(path("missing.txt")));
    }

    void strayCarriageReturnsBeforeTheEnding()
    {
        // A damaged settings file: a value must not keep a carriage return a rewrite would split.
        put(path("cr.txt"), "0\r \r\n\r1 \r\n");
        // With the default trim, a carriage return left at a line's end goes along with the spaces
        // around it, but one at the start stays.
        QCOMPARE(TextFile::readLines(path("cr.txt")).value(), (QStringList {u"0"_s, u"\r1"_s}));
        // Lines kept as written keep their spaces; a rewrite gives them back unchanged.
        QCOMPARE(TextFile::readLines(path("cr.txt"), -1, TextFile::Trim::Keep).value(),
                 (QStringList {u"0\r "_s, u"\r1 "_s}));
    }

    void hugeLineIsCut()
    {
        // An oversized line is cut to kMaxLineBytes and its remainder is dropped rather than read
        // as a line of its own; the next line is still read.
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
        // The rewrite succeeds although the file itself denies writing; a folder that denies
        // writing does make it fail, as failedSaveLeavesOldFile shows.
        QVERIFY(TextFile::writeLines(path("ro.txt"), {u"new"_s}));
        QCOMPARE(bytesOf(path("ro.txt")), QByteArray("new\r\n"));
    }

    void appendKeepsContent()
    {
        put(path("u.ini"), "a-\r\nb-"); // last line without its ending
        // A last line without its ending gets CRLF before the new line; appending to a missing
        // path creates the file.
        QVERIFY(TextFile::appendLine(path("u.ini"), u"c-1"_s));
        QCOMPARE(bytesOf(path("u.ini")), QByteArray("a-\r\nb-\r\nc-1\r\n"));
        QVERIFY(TextFile::appendLine(path("new.ini"), u"d-"_s));
        QCOMPARE(bytesOf(path("new.ini")), QByteArray("d-\r\n"));
    }

    // Every way a save can fail leaves the old bytes where they were.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        // The markers stand for what HostileFiles::bytesOf is expected to report for an absent
        // path or one that is not a regular file.
        QTest::addColumn<QByteArray>("before"); // what stands at the path: its bytes
        QTest::newRow("disk full after a few bytes") << u"limit"_s << QByteArray("人大小$天地\r\n");
        QTest::newRow("disk full, no file yet") << u"limit0"_s << QByteArray("<none>");
        QTest::newRow("a folder at the path") << u"folder"_s << QByteArray("<not a file>");
        QTest::newRow("a pipe at the path") << u"pipe"_s << QByteArray("<not a file>");
        QTest::newRow("a file nobody may read") << u"mode000"_s << QByteArray("人大小$天地\r\n");
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        const QString p = dir.filePath(u"f.txt"_s);
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(p));
        else if (kind == u"pipe")
            QVERIFY(HostileFiles::makePipe(p));
        else if (before != "<none>")
            put(p, before);
        if (kind == u"mode000") {
            if (!HostileFiles::unreadableFilesStopUs())
                QSKIP("this user reads files of mode 000");
            QVERIFY(QFile::setPermissions(p, {}));
        }
        const QStringList longer {u"人大小一二三四五六七八九十$天地"_s};
        {
            // Only the limit rows cap the size: 8 bytes allows a partial write, 0 allows none. The
            // scope lifts the limit before the bytes are checked.
            HostileFiles::FileSizeLimit limit(kind == u"limit"        ? 8
                                                  : kind == u"limit0" ? 0
                                                                      : RLIM_INFINITY);
            QVERIFY(limit.active());
            QVERIFY(!TextFile::writeLines(p, longer));
            QVERIFY(!TextFile::appendLine(p, u"more"_s));
        }
        // Read permission is given back so the old bytes can be compared.
        if (kind == u"mode000")
            QVERIFY(QFile::setPermissions(p, QFileDevice::ReadOwner));
        QCOMPARE(HostileFiles::bytesOf(p), before);
        // No copy left behind either.
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            before == "<none>" ? QStringList() : QStringList {u"f.txt"_s});
    }

    // A real full disk: the kernel's own "no space left" while the bytes are flushed.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        HostileFiles::SmallDisk disk(dir.filePath(u"disk"_s), "64k");
        if (!disk.mounted())
            QSKIP("no permission to mount a small disk here");
        const QString p = dir.filePath(u"disk/user.ini"_s);
        put(p, "Tom-1\r\nAnn-2\r\n");
        // The disk is filled so that the 2000 lines and the 9000-character line cannot fit.
        disk.fill();
        QStringList many;
        for (int i = 0; i < 2000; ++i)
            many.append(u"child%1-secret"_s.arg(i));
        QVERIFY(!TextFile::writeLines(p, many));
        QVERIFY(!TextFile::appendLine(p, QString(9000, u'x')));
        QCOMPARE(HostileFiles::bytesOf(p), QByteArray("Tom-1\r\nAnn-2\r\n"));
        // Removing the filler frees space; the rewrite that then succeeds shows the earlier
        // failures came from lack of space.
        QFile::remove(dir.filePath(u"disk/.filler"_s));
        QVERIFY(TextFile::writeLines(p, {u"Tom-1"_s}));
        QCOMPARE(HostileFiles::bytesOf(p), QByteArray("Tom-1\r\n"));
    }

    // Only regular files are read: a pipe would wait for a writer for ever.
    void readsOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << u"pipe"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("device") << u"device"_s;
    }
    void readsOnlyRegularFiles()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString p = dir.filePath(u"x.txt"_s);
        if (kind == u"pipe")
            QVERIFY(HostileFiles::makePipe(p));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(p));
        else
            p = u"/dev/zero"_s;
        // /dev/zero never ends and a pipe blocks, so all three must be refused before any read.
        QVERIFY(!TextFile::readLines(p));
        QVERIFY(!TextFile::readFirstLine(p));
        QVERIFY(TextFile::isOtherThanFile(p));
        QFile file;
        QVERIFY(!TextFile::openRegular(file, p));
    }

    void restAfterTheLinesRead()
    {
        put(path("rest.txt"), QByteArray("a\r\nb\r\n\r\n  c \r\nd"));
        QByteArray rest;
        // The rest is every byte after the second line's ending, untrimmed, including blank lines
        // and the final line without an ending.
        QCOMPARE(TextFile::readLines(path("rest.txt"), 2, TextFile::Trim::Spaces, &rest).value(),
                 (QStringList {u"a"_s, u"b"_s}));
        QCOMPARE(rest, QByteArray("\r\n  c \r\nd"));
    }

    // A rewrite of the lines taken gives back the rest as it stood.
    void rewriteKeepsWhatWasNotTaken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QByteArray>("after"); // "X" written in place of the taken lines
        QTest::newRow("after a blank line")
            << QByteArray("a\r\nb\r\n\r\nD#1\r\n") << 2 << QByteArray("X\r\n\r\nD#1\r\n");
        QTest::newRow("last line without ending")
            << QByteArray("a\r\n\r\n c ") << 1 << QByteArray("X\r\n\r\n c \r\n");
        QTest::newRow("everything taken") << QByteArray("a\r\nb\r\n") << 2 << QByteArray("X\r\n");
        QTest::newRow("nothing taken")
            << QByteArray("\r\na\r\n") << 0 << QByteArray("X\r\n\r\na\r\n");
    }
    void rewriteKeepsWhatWasNotTaken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, taken);
        QFETCH(QByteArray, after);
        put(path("k.txt"), bytes);
        const QByteArray untaken = TextFile::linesAfter(path("k.txt"), taken);
        QVERIFY(TextFile::writeLinesKeeping(path("k.txt"), {u"X"_s}, untaken));
        QCOMPARE(bytesOf(path("k.txt")), after);
        // A missing file leaves no rest.
        QCOMPARE(TextFile::linesAfter(path("missing.txt"), 0), QByteArray());
    }

    void failedSaveLeavesOldFile()
    {
        // Root ignores folder permissions, so the failure could not be provoked.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QDir(m_dir.path()).mkdir(u"locked"_s);
        const QString p = m_dir.filePath(u"locked/f.txt"_s);
        put(p, "keep\r\n");
        // The file itself stays writable; only the folder refuses new entries, and that alone must
        // make writeLines fail.
        QFile::setPermissions(m_dir.filePath(u"locked"_s),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!TextFile::writeLines(p, {u"lost"_s}));
        QCOMPARE(bytesOf(p), QByteArray("keep\r\n"));
        // Write permission is given back so the temporary folder can delete its entries.
        QFile::setPermissions(m_dir.filePath(u"locked"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
