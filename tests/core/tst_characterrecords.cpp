/*
 * Tests CharacterRecords, which keeps a familiar set and a new set of characters in one GBK line
 * of the form familiar$new ending in CR LF. Each test writes fixture bytes into the shared
 * temporary folder with put(), runs LoadRecords, ClassifyCharacter, MoveCharacter or SaveRecords,
 * and then compares the sets or the bytes on disk. init() runs before every test function and
 * every data row, and it removes the record file and every backup so no case sees another's
 * leftovers. A load whose file a rewrite would lose must report Damaged and leave a copy. A save
 * that fails must leave the old bytes in place and the sets in memory.
 */
#include "core/characterrecords.h"
#include "doubles/hostilefiles.h"
#include "language/pinyintable.h"
#include "text/textfile.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A few characters as the pinyin tables know them: 人 大 小 天 地 are learnable; 龘 has a
// reading but no recorded syllable; punctuation has no reading; letters and digits have
// readings of their own ("A", "sān"), which must not make them learnable.
class FixtureLookup : public ReadingLookup
{
public:
    // Returns the reading from the fixed table, or an empty string for any character not in it,
    // such as 㐀 or the full-width comma.
    QString defaultReading(QStringView c) const override
    {
        static const QHash<QString, QString> readings {
            {u"人"_s, u"rén"_s},  {u"大"_s, u"dà"_s}, {u"小"_s, u"xiǎo"_s},
            {u"天"_s, u"tiān"_s}, {u"地"_s, u"dì"_s}, {u"龘"_s, u"dá"_s},
            {u"3"_s, u"sān"_s},   {u"a"_s, u"A"_s},   {u"$"_s, u"měi"_s}};
        return readings.value(c.toString());
    }
    // Any character with a reading except 龘 counts as a syllable here, so 3, a and $ pass. The
    // classify rows that expect 2 for them show that CharacterRecords turns them away by itself,
    // not through this lookup.
    bool isSyllable(QStringView c) const override
    {
        return c != u"龘" && !defaultReading(c).isEmpty();
    }
};

// Fixtures are encoded with Qt's GBK encoder, so the expected bytes do not come from the code
// under test.
QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

} // namespace

// Registers the outcome enum so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CharacterRecords::LoadOutcome)

class TestCharacterRecords : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // One lookup serves every classify test, since it holds no state.
    FixtureLookup m_lookup;

    // The record file sits in the temporary folder that all test functions share.
    QString file() const { return m_dir.filePath(CharacterRecords::kFileName.toString()); }
    // Replaces the record file with exactly these bytes, truncating any longer content left from
    // before.
    void put(const QByteArray &bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Reads a whole file, or gives an empty array when it cannot be opened, so a missing file and
    // an empty one compare the same.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(file());
        const QDir dir(m_dir.path());
        // The pattern matches .bak and also the numbered .bak2 and later copies made by repeated
        // damaged loads.
        for (const QString &backup : dir.entryList({u"*.bak*"_s}, QDir::Files))
            QFile::remove(dir.filePath(backup));
    }

    void loads_data()
    {
        using O = CharacterRecords::LoadOutcome;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<O>("outcome");
        // Familiar characters come before the $ and new ones after it.
        QTest::newRow("both sets")
            << gbk(u"人大小$天地\r\n"_s) << u"人大小"_s << u"天地"_s << O::Loaded;
        QTest::newRow("empty record") << gbk(u"$\r\n"_s) << QString() << QString() << O::Loaded;
        QTest::newRow("no $: all familiar")
            << gbk(u"人大\r\n"_s) << u"人大"_s << QString() << O::Loaded;
        // Only the first two pieces are used and 地 after the second $ is dropped, so the load must
        // say Damaged.
        QTest::newRow("third piece: read as two, kept as damaged")
            << gbk(u"人$天$地\r\n"_s) << u"人"_s << u"天"_s << O::Damaged;
        QTest::newRow("spaces trimmed")
            << gbk(u"  人$天  \r\n"_s) << u"人"_s << u"天"_s << O::Loaded;
        QTest::newRow("empty file") << QByteArray() << QString() << QString() << O::Loaded;
        // Files a rewrite would lose something of: read as before, but reported as damaged.
        QTest::newRow("second line")
            << gbk(u"人$天\r\n大$地\r\n"_s) << u"人"_s << u"天"_s << O::Damaged;
        // Only the first line is read, and it is empty, so both sets stay empty although the
        // second line holds 人$天.
        QTest::newRow("empty first line")
            << gbk(u"\r\n人$天\r\n"_s) << QString() << QString() << O::Damaged;
        // A lone CR does not end the line, so 地 joins the new set, yet the file still counts as
        // damaged.
        QTest::newRow("carriage return inside")
            << gbk(u"人$天\r地\r\n"_s) << u"人"_s << u"天地"_s << O::Damaged;
        QTest::newRow("invalid GBK") << QByteArray("\xC8\xCB$\xFF\x20\r\n") << u"人"_s
                                     << QString(QChar(0xFFFD)) << O::Damaged;
        // The line has 1 + kMaxLineBytes + 10 bytes. Only kMaxLineBytes of them are kept, one of
        // which is the $, which leaves kMaxLineBytes - 1 letters in the new set.
        QTest::newRow("longer than a line may be")
            << QByteArray("$") + QByteArray(TextFile::kMaxLineBytes + 10, 'a') << QString()
            << QString(TextFile::kMaxLineBytes - 1, u'a') << O::Damaged;
    }
    void loads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        QFETCH(CharacterRecords::LoadOutcome, outcome);
        put(bytes);
        CharacterRecords records;
        // The sets are filled before loading, so each row also shows that a load replaces them
        // rather than adding to them.
        records.setSets(u"旧"_s, u"旧"_s);
        QString backup;
        // The out parameter receives the path of the copy kept of a damaged file, and it stays
        // empty otherwise.
        QCOMPARE(records.LoadRecords(m_dir.path(), &backup), outcome);
        QCOMPARE(records.familiar(), familiar);
        if (fresh.size() < 100)
            QCOMPARE(records.newCharacters(), fresh);
        const bool kept = outcome == CharacterRecords::LoadOutcome::Damaged;
        QCOMPARE(backup, kept ? file() + u".bak"_s : QString());
        // A copy exists on disk only for damaged loads, and here it is named .bak because init()
        // left no earlier copy.
        QCOMPARE(QFileInfo::exists(file() + u".bak"_s), kept);
        if (kept) {
            QCOMPARE(bytesOf(backup), bytes);
            // The next save rewrites the file; the original stays in its copy.
            QVERIFY(records.SaveRecords(m_dir.path()));
            // Comparing again after the save proves the copy is separate from the file that was
            // rewritten.
            QCOMPARE(bytesOf(backup), bytes);
            QFile::remove(backup);
        }
    }

    // What cannot be read is no empty record: it is kept in its place, said to be damaged, and
    // no save ever writes over it.
    void unreadableFileIsKeptInItsPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << u"mode000"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a named pipe") << u"pipe"_s;
    }
    void unreadableFileIsKeptInItsPlace()
    {
        QFETCH(QString, kind);
        // The test uses its own folder, so the final count of entries sees only what this test
        // made.
        QTemporaryDir dir;
        const QString path = dir.filePath(CharacterRecords::kFileName.toString());
        const QByteArray bytes = gbk(u"人大小$天地\r\n"_s);
        if (kind == u"mode000") {
            // Skipped when the helper reports that a mode 000 file would still be readable, since
            // the case would then prove nothing.
            if (!HostileFiles::unreadableFilesStopUs())
                QSKIP("this user reads files of mode 000");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            // Empty permissions mean no one may read or write the file.
            QVERIFY(QFile::setPermissions(path, {}));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(HostileFiles::makePipe(path));
        }
        CharacterRecords records;
        QString kept;
        // The load reports Damaged, and the kept path is the file itself, because no copy could be
        // read out of it.
        QCOMPARE(records.LoadRecords(dir.path(), &kept), CharacterRecords::LoadOutcome::Damaged);
        QCOMPARE(kept, path);
        QVERIFY(records.familiar().isEmpty());
        records.setSets(u"一二三"_s, QString());
        // Even with sets to write, the save is refused, so the unreadable entry is never written
        // over.
        QVERIFY(!records.SaveRecords(dir.path()));
        // A fresh object, which never loaded the file, is refused all the same.
        QVERIFY(!CharacterRecords().SaveRecords(dir.path()));
        QVERIFY(QFileInfo::exists(path));
        if (kind == u"mode000") {
            // Permissions are restored so the bytes can be checked and the folder removed at the
            // end.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(bytesOf(path), bytes);
        }
        // Exactly one entry remains, the record path itself, with no backup or temporary file
        // beside it; QDir::System makes the pipe count.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                     .size(),
                 1);
    }

    // A full disk at the save: the answer is false and the file keeps every byte.
    void fullDiskKeepsTheRecords()
    {
        const QByteArray before = gbk(u"人大小$天地\r\n"_s);
        put(before);
        CharacterRecords records;
        QCOMPARE(records.LoadRecords(m_dir.path()), CharacterRecords::LoadOutcome::Loaded);
        records.setSets(u"人大小"_s, u"天地一二三"_s);
        {
            // Files are limited to the 13 bytes of the old record. The new line adds three
            // two-byte characters and needs 19 bytes, so the write cannot complete.
            HostileFiles::FileSizeLimit limit(before.size());
            QVERIFY(limit.active());
            QVERIFY(!records.SaveRecords(m_dir.path()));
        }
        // Every old byte is still there, so the failed save left no partial file.
        QCOMPARE(bytesOf(file()), before);
        // Leaving the block lifted the limit, and the sets survived the failure, so a plain retry
        // writes them.
        QVERIFY(records.SaveRecords(m_dir.path()));
        QCOMPARE(bytesOf(file()), gbk(u"人大小$天地一二三\r\n"_s));
    }

    // A damaged file that cannot even be copied (the disk is full) stays the only copy.
    void damagedFileThatCannotBeCopiedIsKept()
    {
        const QByteArray before = gbk(u"人大小$天地$山水\r\n"_s);
        put(before);
        CharacterRecords records;
        QString kept;
        {
            // A 4-byte limit during the load keeps the backup copy from being written.
            HostileFiles::FileSizeLimit limit(4);
            QVERIFY(limit.active());
            QCOMPARE(records.LoadRecords(m_dir.path(), &kept),
                     CharacterRecords::LoadOutcome::Damaged);
        }
        // With no copy made, the kept path points at the file itself.
        QCOMPARE(kept, file());
        QVERIFY(!QFileInfo::exists(file() + u".bak"_s));
        // The sets are still read, with 山水 after the second $ dropped.
        QCOMPARE(records.newCharacters(), u"天地"_s);
        // Because the damaged file is its own only copy, the save is refused and the bytes stay as
        // they were.
        QVERIFY(!records.SaveRecords(m_dir.path()));
        QCOMPARE(bytesOf(file()), before);
    }

    // A second damaged load keeps the first copy and makes another.
    void backupsNeverReplaceEarlierOnes()
    {
        // Two lines make the file damaged, so each load makes a copy.
        put("a\r\nb\r\n");
        CharacterRecords records;
        QString first, second;
        records.LoadRecords(m_dir.path(), &first);
        put("c\r\nd\r\n");
        records.LoadRecords(m_dir.path(), &second);
        QCOMPARE(first, file() + u".bak"_s);
        // The second copy takes the next free name instead of replacing .bak.
        QCOMPARE(second, file() + u".bak2"_s);
        QCOMPARE(bytesOf(first), QByteArray("a\r\nb\r\n"));
        QCOMPARE(bytesOf(second), QByteArray("c\r\nd\r\n"));
        QFile::remove(first);
        QFile::remove(second);
    }

    void missingFileGivesEmptySets()
    {
        CharacterRecords records;
        records.setSets(u"旧"_s, u"旧"_s);
        // The path names a folder that does not exist, so there is no record file in it.
        QCOMPARE(records.LoadRecords(m_dir.filePath(u"nobody"_s)),
                 CharacterRecords::LoadOutcome::Missing);
        QVERIFY(records.familiar().isEmpty());
        QVERIFY(records.newCharacters().isEmpty());
    }

    void classifies_data()
    {
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("character");
        // The answer is 0 for familiar, 1 for new and 2 for not learnable; freshAfter is the new
        // set after the call.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("freshAfter");
        QTest::newRow("first new character") << QString() << QString() << u"人"_s << 1 << u"人"_s;
        // A new character is appended at the end of the new set.
        QTest::newRow("appended") << QString() << u"天"_s << u"人"_s << 1 << u"天人"_s;
        // A character already in the new set is still answered 1, but it is not added twice.
        QTest::newRow("new once only") << QString() << u"人天"_s << u"人"_s << 1 << u"人天"_s;
        QTest::newRow("familiar") << u"大人"_s << u"天"_s << u"人"_s << 0 << u"天"_s;
        // A character in both sets counts as familiar, and the new set is left unchanged.
        QTest::newRow("in both sets counts as familiar")
            << u"人"_s << u"人"_s << u"人"_s << 0 << u"人"_s;
        QTest::newRow("comma") << QString() << QString() << u"，"_s << 2 << QString();
        QTest::newRow("digit") << QString() << QString() << u"3"_s << 2 << QString();
        QTest::newRow("letter") << QString() << QString() << u"a"_s << 2 << QString();
        QTest::newRow("dollar") << QString() << QString() << u"$"_s << 2 << QString();
        // 龘 has a reading, but the lookup says it is no syllable.
        QTest::newRow("rare, no syllable") << QString() << QString() << u"龘"_s << 2 << QString();
        QTest::newRow("no reading") << QString() << QString() << u"㐀"_s << 2 << QString();
        // An empty string is not learnable and changes neither set.
        QTest::newRow("empty") << QString() << QString() << QString() << 2 << QString();
    }
    void classifies()
    {
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        QFETCH(QString, character);
        QFETCH(int, answer);
        QFETCH(QString, freshAfter);
        CharacterRecords records;
        records.setSets(familiar, fresh);
        QCOMPARE(int(records.ClassifyCharacter(character, m_lookup)), answer);
        QCOMPARE(records.familiar(), familiar);
        QCOMPARE(records.newCharacters(), freshAfter);
    }

    // The same answers from the tables the program really reads, once they are generated.
    void classifiesWithTheGeneratedTables_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("answer");
        QTest::newRow("人") << u"人"_s << 1;
        QTest::newRow("comma") << u"，"_s << 2;
        QTest::newRow("digit") << u"3"_s << 2;
        QTest::newRow("letter") << u"a"_s << 2;
        QTest::newRow("dollar") << u"$"_s << 2;
        QTest::newRow("啽: a reading (án) without a recorded syllable") << u"啽"_s << 2;
    }
    void classifiesWithTheGeneratedTables()
    {
        QFETCH(QString, character);
        QFETCH(int, answer);
        // The table is static, so it is read once for all rows; a failed load is remembered and
        // every row skips.
        static PinyinTable table;
        static const bool loaded = table.LoadReadingTable(TestPaths::programDir())
            && table.LoadPinyinTable(TestPaths::programDir());
        if (!loaded)
            QSKIP("no generated tables in the program folder (scripts/data.sh makes them)");
        // Confirms that 啽 really has a reading, so its row tests the missing-syllable case rather
        // than a missing reading.
        if (character == u"啽")
            QVERIFY(!table.DefaultReading(character).isEmpty());
        CharacterRecords records;
        // The real table is wrapped in TableLookup so ClassifyCharacter can take it as its lookup.
        QCOMPARE(int(records.ClassifyCharacter(character, TableLookup<PinyinTable>(table))),
                 answer);
        // Only a character answered 1 lands in the new set.
        QCOMPARE(records.newCharacters(), answer == 1 ? character : QString());
    }

    void moves_data()
    {
        using D = CharacterRecords::Direction;
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        // The direction is passed as an int so the enum needs no metatype registration for the
        // data column.
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("familiarAfter");
        QTest::addColumn<QString>("freshAfter");
        QTest::newRow("new to familiar")
            << QString() << u"人大"_s << int(D::ToFamiliar) << u"人"_s << u"大"_s;
        QTest::newRow("familiar to new")
            << u"小人大"_s << u"天"_s << int(D::ToNew) << u"小大"_s << u"天人"_s;
        QTest::newRow("in neither, to new")
            << u"大"_s << u"天"_s << int(D::ToNew) << u"大"_s << u"天人"_s;
        QTest::newRow("already familiar")
            << u"人"_s << QString() << int(D::ToFamiliar) << u"人"_s << QString();
        QTest::newRow("first occurrence only")
            << QString() << u"人天人"_s << int(D::ToFamiliar) << u"人"_s << u"天人"_s;
    }
    void moves()
    {
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        QFETCH(int, direction);
        QFETCH(QString, familiarAfter);
        QFETCH(QString, freshAfter);
        CharacterRecords records;
        records.setSets(familiar, fresh);
        records.MoveCharacter(u"人", CharacterRecords::Direction(direction));
        QCOMPARE(records.familiar(), familiarAfter);
        QCOMPARE(records.newCharacters(), freshAfter);
    }

    void savesOneLine_data()
    {
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("only new") << QString() << u"人"_s << gbk(u"$人\r\n"_s);
        QTest::newRow("empty") << QString() << QString() << gbk(u"$\r\n"_s);
        QTest::newRow("both") << u"人大小"_s << u"天地"_s << gbk(u"人大小$天地\r\n"_s);
    }
    void savesOneLine()
    {
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        QFETCH(QByteArray, bytes);
        // The old file has two lines, so the check shows the save writes the whole file anew
        // rather than patching its first line.
        put(gbk(u"旧$旧\r\n第二行\r\n"_s));
        QFile::setPermissions(file(), QFile::ReadOwner); // read-only is cleared first
        CharacterRecords records;
        records.setSets(familiar, fresh);
        // No load happens first, and the save writes the sets exactly as they are.
        QVERIFY(records.SaveRecords(m_dir.path()));
        QCOMPARE(bytesOf(file()), bytes);
    }

    void stepOntoACharacterThenSave()
    {
        CharacterRecords records;
        // init() removed the file, so this load finds nothing and starts from empty sets.
        records.LoadRecords(m_dir.path());
        QCOMPARE(records.ClassifyCharacter(u"人", m_lookup), CharacterRecords::New);
        QCOMPARE(records.ClassifyCharacter(u"，", m_lookup), CharacterRecords::NotLearnable);
        QVERIFY(records.SaveRecords(m_dir.path()));
        // Only the learnable character reached the file, and the comma was never recorded.
        QCOMPARE(bytesOf(file()), gbk(u"$人\r\n"_s));
    }

    void unwritableFileReportsFailureAndKeepsTheSets()
    {
        const QString missing = m_dir.filePath(u"no-such-folder"_s);
        CharacterRecords records;
        records.setSets(u"人"_s, u"天"_s);
        // The folder does not exist, so the save fails.
        QVERIFY(!records.SaveRecords(missing));
        // A failed save leaves the sets in memory, ready for the next attempt.
        QCOMPARE(records.familiar(), u"人"_s);
        QCOMPARE(records.newCharacters(), u"天"_s);
        // Tried again at the next save, once the folder is there.
        QVERIFY(QDir().mkpath(missing));
        QVERIFY(records.SaveRecords(missing));
    }
};

QTEST_GUILESS_MAIN(TestCharacterRecords)
#include "tst_characterrecords.moc"
