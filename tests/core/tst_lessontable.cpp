/*
 * Tests the lesson library. LoadLessons reads a GBK file of title$content lines into a
 * LessonTable, SaveLessons writes the table back, and listedCount, listedTitles and removeAt
 * describe and change it in between. Each test writes fixture bytes to the shared temporary folder
 * with put(), runs a load, an edit or a save, and then compares the table through entries() or the
 * saved bytes. The rewrite cases check that lines the reader did not take come back after the
 * lessons. The hostile cases check that a failed save leaves the old file untouched. Some tests
 * skip unless generated data or the command-line tool sits in the program folder.
 */
#include "core/lessontable.h"
#include "doubles/hostilefiles.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Lessons = QList<Lesson>;
// Registers Lesson, so that QList<Lesson> can serve as a test data column.
Q_DECLARE_METATYPE(Lesson)

class TestLessonTable : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The library file sits in the temporary folder that all test functions share; each put()
    // truncates it, so earlier fixtures cannot leak into later tests.
    QString library() const { return m_dir.filePath(kLessonFileName.toString()); }
    // Fixtures are encoded by Qt's own GBK codec, independent of the program's.
    static QByteArray gbk(const char16_t *text)
    {
        QStringEncoder encoder("GBK");
        return encoder.encode(QString::fromUtf16(text));
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QByteArray &bytes)
    {
        QFile f(library());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Every entry up to the last non-empty one, listed or not.
    static Lessons entries(const LessonTable &table)
    {
        // Walks back from the last slot past every entry equal to an empty Lesson. The result ends
        // at the last filled slot, while empty slots before it stay in.
        int last = LessonTable::kSize - 1;
        while (last >= 0 && table[last] == Lesson())
            --last;
        Lessons out;
        for (int i = 0; i <= last; ++i)
            out.append(table[i]);
        return out;
    }

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Lessons>("expected");
        QTest::addColumn<int>("listed");
        const Lessons two {{u"一"_s, u"人口"_s}, {u"二"_s, u"天地"_s}};
        QTest::newRow("two lessons") << gbk(u"一$人口\r\n二$天地\r\n") << two << 2;
        QTest::newRow("no ending on the last line") << gbk(u"一$人口\r\n二$天地") << two << 2;
        QTest::newRow("empty lines skipped")
            << gbk(u"\r\n一$人口\r\n\r\n\r\n二$天地\r\n\r\n") << two << 2;
        // Only the whole line is trimmed, so spaces next to the $ stay in the title and the
        // content.
        QTest::newRow("spaces trimmed from the line")
            << gbk(u"  一$人口  \r\n二 $ 天地\r\n")
            << Lessons {{u"一"_s, u"人口"_s}, {u"二 "_s, u" 天地"_s}} << 2;
        // Reading stops at the first line without a $, so 二 is never read.
        QTest::newRow("line without $ ends the reading")
            << gbk(u"一$人口\r\n目录\r\n二$天地\r\n") << Lessons {{u"一"_s, u"人口"_s}} << 1;
        QTest::newRow("a line of spaces has no $ and ends the reading")
            << gbk(u"一$人口\r\n   \r\n二$天地\r\n") << Lessons {{u"一"_s, u"人口"_s}} << 1;
        // Text after a second $ on the same line is dropped.
        QTest::newRow("after a second $ ignored")
            << gbk(u"一$人口$手足\r\n") << Lessons {{u"一"_s, u"人口"_s}} << 1;
        // Only CR LF or a lone CR ends a line, so a bare LF stays inside the content.
        QTest::newRow("bare line feeds belong to the content")
            << gbk(u"诗$床前明月光，\n疑是地上霜。\n\r\n二$天地\r\n")
            << Lessons {{u"诗"_s, u"床前明月光，\n疑是地上霜。\n"_s}, {u"二"_s, u"天地"_s}} << 2;
        QTest::newRow("a lone carriage return ends a line")
            << gbk(u"一$人口\r二$天地\r") << two << 2;
        // 空 is read into the table, but its empty content ends the listed run at one, even though
        // 二 after it is read too.
        QTest::newRow("title without content is read but stops the list")
            << gbk(u"一$人口\r\n空$\r\n二$天地\r\n")
            << Lessons {{u"一"_s, u"人口"_s}, {u"空"_s, QString()}, {u"二"_s, u"天地"_s}} << 1;
        // The empty title in the first slot leaves nothing listed, while both lines are still held
        // in the table.
        QTest::newRow("content without title stops the list")
            << gbk(u"$人口\r\n二$天地\r\n")
            << Lessons {{QString(), u"人口"_s}, {u"二"_s, u"天地"_s}} << 0;
        QTest::newRow("empty file") << QByteArray() << Lessons {} << 0;
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Lessons, expected);
        QFETCH(int, listed);
        put(bytes);
        LessonTable table;
        table[7] = {u"旧"_s, u"旧"_s}; // a load replaces what the table held
        LoadLessons(table, m_dir.path());
        QCOMPARE(entries(table), expected);
        // listedCount counts the leading run of lessons, and it can be shorter than what entries()
        // shows.
        QCOMPARE(table.listedCount(), listed);
    }

    void stopsAtTheHundredthLesson()
    {
        QByteArray bytes;
        // The file holds 101 numbered lessons, but only the first 100 are listed, and the last of
        // those is titled 100.
        for (int i = 1; i <= 101; ++i)
            bytes += QByteArray::number(i) + "$" + gbk(u"人") + "\r\n";
        put(bytes);
        LessonTable table;
        LoadLessons(table, m_dir.path());
        QCOMPARE(table.listedCount(), 100);
        QCOMPARE(table[99].title, u"100"_s);
    }

    void missingFileLeavesTheTableEmpty()
    {
        LessonTable table;
        // A slot is filled before the load to show that a missing file clears the table.
        table[0] = {u"旧"_s, u"旧"_s};
        LoadLessons(table, m_dir.filePath(u"nobody"_s));
        QCOMPARE(table.listedCount(), 0);
        QCOMPARE(table[0], Lesson());
    }

    void stripBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        // Only ASCII spaces are removed, wherever they stand in the text.
        QTest::newRow("spaces anywhere") << u" 静 夜思 "_s << u"静夜思"_s;
        QTest::newRow("CR LF becomes LF") << u"床前\r\n明月\r\n"_s << u"床前\n明月\n"_s;
        QTest::newRow("tabs and full-width spaces stay") << u"\t一　二"_s << u"\t一　二"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void stripBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(StripBlanks(text), stripped);
    }

    void savesWhatTheEditorStoresAndReadsItBack()
    {
        LessonTable table;
        // The lesson is stored as an editor would store it, stripped and with CR LF turned into a
        // bare LF.
        table[0] = {StripBlanks(u"静 夜思"_s), StripBlanks(u"床前明月光，\r\n疑是地上霜。"_s)};
        table[1] = {u"空"_s, QString()}; // written: the save goes on while titles are not empty
        table[2] = {u"数字"_s, u"一二三"_s};
        table[4] = {u"孤"_s, u"不写"_s}; // after the first empty title: not written
        QVERIFY(SaveLessons(table, m_dir.path()));
        // Each lesson is written as title$content followed by CR LF. The bare LF in the content is
        // written as it stands, and writing stops at the empty title in slot 3.
        QCOMPARE(bytesOf(library()),
                 gbk(u"静夜思$床前明月光，\n疑是地上霜。\r\n空$\r\n数字$一二三\r\n"));
        LessonTable back;
        LoadLessons(back, m_dir.path());
        QCOMPARE(back[0], table[0]);
        QCOMPARE(back[2], table[2]);
        // The slot after 数字 is empty on reading back, because 孤 in slot 4 was never written.
        QCOMPARE(back[3], Lesson());
    }

    void deletingTheSecondOfThreeKeepsTheOrder()
    {
        LessonTable table;
        table[0] = {u"一"_s, u"人"_s};
        table[1] = {u"二"_s, u"口"_s};
        table[2] = {u"三"_s, u"手"_s};
        // A lesson in slot 99 checks that removal shifts every later slot, not only the listed
        // ones.
        table[99] = {u"末"_s, u"尾"_s};
        table.removeAt(1);
        QCOMPARE(table.listedTitles(), (QStringList {u"一"_s, u"三"_s}));
        QCOMPARE(table[98], (Lesson {u"末"_s, u"尾"_s}));
        // After the shift the vacated last slot is cleared to an empty Lesson.
        QCOMPARE(table[99], Lesson());
        QVERIFY(SaveLessons(table, m_dir.path()));
        // 末, now in slot 98, is not written, because the empty title in slot 2 stops the save.
        QCOMPARE(bytesOf(library()), gbk(u"一$人\r\n三$手\r\n"));
    }

    void failedSaveKeepsThePreviousFile()
    {
        // A folder where the library should be: the rewrite cannot replace it.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(kLessonFileName.toString()));
        LessonTable table;
        table[0] = {u"一"_s, u"人"_s};
        // The save fails both when a folder sits at the file's path and when the target folder
        // does not exist.
        QVERIFY(!SaveLessons(table, dir.path()));
        QVERIFY(!SaveLessons(table, dir.filePath(u"missing"_s)));
        // The folder is left where it was.
        QVERIFY(QFileInfo(dir.filePath(kLessonFileName.toString())).isDir());
    }

    // A rewrite gives back, after the lessons, every line the reader did not take.
    void rewritesKeepTheLinesNotTaken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("removeFirst");
        QTest::addColumn<QByteArray>("after");
        // The line without $, and everything after it, comes back unchanged behind the lessons.
        QTest::newRow("a line without $ and lessons after it")
            << gbk(u"一$人\r\n说明\r\n二$口\r\n") << false << gbk(u"一$人\r\n说明\r\n二$口\r\n");
        // Removing 一 leaves no lesson to write, so the unread tail alone makes up the file.
        QTest::newRow("the same, the first lesson removed")
            << gbk(u"一$人\r\n说明\r\n二$口\r\n") << true << gbk(u"说明\r\n二$口\r\n");
        QTest::newRow("bare line feeds and spaces kept as they stood")
            << gbk(u"一$人\r\n 说 明\n第二段 \r\n\r\n") << false
            << gbk(u"一$人\r\n 说 明\n第二段 \r\n\r\n");
        // A CR LF is added to a tail that ends without one.
        QTest::newRow("a last line without its ending gets one")
            << gbk(u"一$人\r\n说明") << false << gbk(u"一$人\r\n说明\r\n");
        // When the very first line has no $, no lesson is read and the whole file becomes the
        // tail.
        QTest::newRow("nothing before the line without $")
            << gbk(u"说明\r\n一$人\r\n") << false << gbk(u"说明\r\n一$人\r\n");
        QByteArray hundredAndOne;
        for (int i = 1; i <= 101; ++i)
            hundredAndOne += QByteArray::number(i) + "$" + gbk(u"人") + "\r\n";
        // Lesson 101 was never read into the list, yet it comes back byte for byte.
        QTest::newRow("a 101st lesson") << hundredAndOne << false << hundredAndOne;
        // Read into the table but out of the list: written back as they stood, every time.
        QTest::newRow("a lesson without a title and lessons after it")
            << gbk(u"一$人\r\n$口\r\n二$天\r\n") << false << gbk(u"一$人\r\n$口\r\n二$天\r\n");
        QByteArray untitled;
        for (int i = 0; i < 150; ++i)
            untitled += "$\r\n";
        // All 150 bare $ lines come back, however many of them the table itself holds.
        QTest::newRow("150 lessons without titles") << untitled << false << untitled;
        // The spaces that end a content are kept by the second "$" that closed them.
        QTest::newRow("a content of spaces alone stays a lesson")
            << gbk(u"一$ $说明\r\n二$口\r\n") << false << gbk(u"一$ $\r\n二$口\r\n");
        QTest::newRow("a content ending in spaces keeps them")
            << gbk(u"一$人  $\r\n") << false << gbk(u"一$人  $\r\n");
    }
    void rewritesKeepTheLinesNotTaken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, removeFirst);
        QFETCH(QByteArray, after);
        put(bytes);
        LessonTable table;
        LoadLessons(table, m_dir.path());
        if (removeFirst)
            table.removeAt(0);
        QVERIFY(SaveLessons(table, m_dir.path()));
        QCOMPARE(bytesOf(library()), after);
    }

    // Files that fight back: nothing blocks, nothing is lost.
    void hostileLibraries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("full disk at the save") << u"full"_s;
        QTest::newRow("a named pipe") << u"pipe"_s;
        QTest::newRow("no read permission") << u"mode000"_s;
    }
    void hostileLibraries()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(kLessonFileName.toString());
        const QByteArray before = gbk(u"一$人口\r\n二$天地\r\n");
        if (kind == u"pipe") {
            QVERIFY(HostileFiles::makePipe(path));
        } else {
            if (kind == u"mode000" && !HostileFiles::unreadableFilesStopUs())
                QSKIP("this user reads files of mode 000");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
            f.close();
            if (kind == u"mode000")
                QVERIFY(QFile::setPermissions(path, {}));
        }
        LessonTable table;
        LoadLessons(table, dir.path());
        // Only the full-disk case has a readable file, while the pipe and the mode 000 file give
        // an empty list.
        QCOMPARE(table.listedCount(), kind == u"full" ? 2 : 0);
        // A third lesson makes the new file longer than the old one.
        table[2] = {u"三"_s, u"山水田"_s};
        {
            // In the full case files are limited to the old file's size, so the longer save must
            // fail; the other cases set no limit.
            HostileFiles::FileSizeLimit limit(kind == u"full" ? before.size() : RLIM_INFINITY);
            QVERIFY(limit.active());
            const bool saved = SaveLessons(table, dir.path());
            // Every kind fails: a write over the limit, a pipe in place of a file, or a file that
            // could not be read.
            QVERIFY(!saved);
        }
        if (kind == u"pipe")
            QCOMPARE(HostileFiles::bytesOf(path), QByteArray("<not a file>"));
        if (kind == u"mode000")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        if (kind != u"pipe")
            QCOMPARE(HostileFiles::bytesOf(path), before);
    }

    void readOnlyFileIsRewritten()
    {
        put(gbk(u"旧$旧\r\n"));
        // The file is set to owner read only, and the save must still replace it.
        QFile::setPermissions(library(), QFile::ReadOwner);
        LessonTable table;
        table[0] = {u"新"_s, u"新"_s};
        QVERIFY(SaveLessons(table, m_dir.path()));
        QCOMPARE(bytesOf(library()), gbk(u"新$新\r\n"));
    }

    // The template every new user starts from, once scripts/data.sh has generated it.
    void generatedTemplateIsAWholeLibrary()
    {
        const QString path
            = QDir(TestPaths::programDir()).filePath(kTemplateFileName.toString());
        if (!QFile::exists(path))
            QSKIP("no generated template in the program folder (scripts/data.sh makes it)");
        LessonTable table;
        readLessonFile(table, path);
        const int count = table.listedCount();
        // The template must list between 20 and 99 lessons.
        QVERIFY(count >= 20 && count <= 99);
        QCOMPARE(table[count], Lesson()); // nothing hidden behind the listed lessons
        for (int i = 0; i < count; ++i) {
            // Titles and contents are already in stripped form, so storing them through the editor
            // changes nothing.
            QCOMPARE(StripBlanks(table[i].title), table[i].title);
            QCOMPARE(StripBlanks(table[i].content), table[i].content);
            QVERIFY(!table[i].content.contains(u'?'));
        }
        // Saving it untouched writes the same bytes: GBK, CR LF, nothing lost.
        QVERIFY(writeLessonFile(table, library()));
        QCOMPARE(bytesOf(library()), bytesOf(path));
    }

    void lessonsCommandListsWhatTheListsShow()
    {
        const QString tool = QDir(TestPaths::programDir()).filePath(u"miroka-tool"_s);
        if (!QFileInfo(tool).isExecutable())
            QSKIP("miroka-tool is not built");
        // The content of 诗 has a bare LF inside it. 空 has no content, which ends the listed run
        // before 二.
        put(gbk(u"一$人口\r\n诗$床前\n明月\r\n空$\r\n二$天地\r\n"));
        QProcess process;
        process.start(tool, {u"lessons"_s, library()});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        // The tool prints one tab-separated line per listed lesson with its index, title and
        // content length; 床前, LF and 明月 add up to a length of 5.
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), u"0\t一\t2\n1\t诗\t5\n"_s);
        process.start(tool, {u"lessons"_s, m_dir.filePath(u"missing.txt"_s)});
        QVERIFY(process.waitForFinished());
        // A missing file makes the tool exit with code 1.
        QCOMPARE(process.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLessonTable)
#include "tst_lessontable.moc"
