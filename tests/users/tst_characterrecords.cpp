/*
 * Tests CharacterRecords, which holds two strings of characters: familiar and new. It loads them
 * from the first line of a GBK file and sorts a character into familiar (answer 0), new (1) or not
 * learnable (2) through a ReadingLookup. It can also move a character between the sets and write
 * both back. Most tests seed the sets with setSets, act, then compare both strings, so each row
 * shows which set changed. A small in-memory lookup supplies readings, and one test repeats the
 * classification against the generated pinyin tables when they load.
 */
#include "doubles/scriptedprompter.h"
#include "language/pinyintable.h"
#include "users/characterrecords.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A few characters as the pinyin tables know them: 人 大 小 天 地 are learnable; 龘 has a
// reading but no recorded syllable; punctuation has no reading; letters and digits have
// readings of their own ("A", "sān"), which must not make them learnable.
class FixtureLookup : public ReadingLookup
{
public:
    // Any character outside the table, such as 㐀, and any multi-character string get an empty
    // QString, because QHash::value returns a default-constructed value.
    QString defaultReading(QStringView c) const override
    {
        // Static, so the table is built on the first lookup and shared by every later call.
        static const QHash<QString, QString> readings {
            {u"人"_qs, u"rén"_qs},  {u"大"_qs, u"dà"_qs}, {u"小"_qs, u"xiǎo"_qs},
            {u"天"_qs, u"tiān"_qs}, {u"地"_qs, u"dì"_qs}, {u"龘"_qs, u"dá"_qs},
            {u"3"_qs, u"sān"_qs},   {u"a"_qs, u"A"_qs},   {u"$"_qs, u"měi"_qs}};
        return readings.value(c.toString());
    }
    // A syllable needs a non-empty reading. 龘 is excluded by hand, so it has a reading but no
    // syllable. Digits, letters and $ pass here, so rejecting them is left to CharacterRecords
    // itself.
    bool isSyllable(QStringView c) const override
    {
        return c != u"龘" && !defaultReading(c).isEmpty();
    }
};

// Builds the expected on-disk bytes from readable strings, since the records file is compared as
// GBK.
QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

} // namespace

class TestCharacterRecords : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    FixtureLookup m_lookup;

    // Uses CharacterRecords::kFileName, so the tests write exactly where LoadRecords reads.
    QString file() const { return m_dir.filePath(CharacterRecords::kFileName.toString()); }
    // A failed QVERIFY inside this void helper returns only from the helper, so the calling test
    // keeps running.
    void put(const QByteArray &bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so a missing file never matches
    // expected non-empty bytes.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The QTemporaryDir lives as long as the test object, so each test function must start without
    // the file left by the previous one.
    void init() { QFile::remove(file()); }

    void loads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        // Only the first line counts. Text before the first $ is familiar, text after it is new,
        // and the CRLF is not kept.
        QTest::newRow("both sets") << gbk(u"人大小$天地\r\n"_qs) << u"人大小"_qs << u"天地"_qs;
        QTest::newRow("empty record") << gbk(u"$\r\n"_qs) << QString() << QString();
        QTest::newRow("no $: all familiar") << gbk(u"人大\r\n"_qs) << u"人大"_qs << QString();
        QTest::newRow("second line ignored")
            << gbk(u"人$天\r\n大$地\r\n"_qs) << u"人"_qs << u"天"_qs;
        QTest::newRow("third piece ignored") << gbk(u"人$天$地\r\n"_qs) << u"人"_qs << u"天"_qs;
        QTest::newRow("spaces trimmed") << gbk(u"  人$天  \r\n"_qs) << u"人"_qs << u"天"_qs;
        // An empty first line gives two empty sets even though line two holds data, so loading
        // never looks past line one.
        QTest::newRow("empty first line") << gbk(u"\r\n人$天\r\n"_qs) << QString() << QString();
        QTest::newRow("empty file") << QByteArray() << QString() << QString();
    }
    void loads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        put(bytes);
        CharacterRecords records;
        // Seeds both sets with a sentinel, so every row proves LoadRecords replaces the sets
        // instead of keeping old contents.
        records.setSets(u"旧"_qs, u"旧"_qs);
        records.LoadRecords(m_dir.path());
        QCOMPARE(records.familiar(), familiar);
        QCOMPARE(records.newCharacters(), fresh);
    }

    void missingFileGivesEmptySets()
    {
        CharacterRecords records;
        records.setSets(u"旧"_qs, u"旧"_qs);
        // A folder that does not exist must still clear the sentinel sets.
        records.LoadRecords(m_dir.filePath(u"nobody"_qs));
        QVERIFY(records.familiar().isEmpty());
        QVERIFY(records.newCharacters().isEmpty());
    }

    void classifies_data()
    {
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("freshAfter");
        QTest::newRow("first new character") << QString() << QString() << u"人"_qs << 1 << u"人"_qs;
        QTest::newRow("appended") << QString() << u"天"_qs << u"人"_qs << 1 << u"天人"_qs;
        // A character already in the new set is not appended a second time.
        QTest::newRow("new once only") << QString() << u"人天"_qs << u"人"_qs << 1 << u"人天"_qs;
        QTest::newRow("familiar") << u"大人"_qs << u"天"_qs << u"人"_qs << 0 << u"天"_qs;
        // Being in familiar wins when a character is in both sets, and the new set is left as it
        // was.
        QTest::newRow("in both sets counts as familiar")
            << u"人"_qs << u"人"_qs << u"人"_qs << 0 << u"人"_qs;
        QTest::newRow("comma") << QString() << QString() << u"，"_qs << 2 << QString();
        // Digits, letters and $ all have readings in the lookup, yet they are refused with 2.
        QTest::newRow("digit") << QString() << QString() << u"3"_qs << 2 << QString();
        QTest::newRow("letter") << QString() << QString() << u"a"_qs << 2 << QString();
        QTest::newRow("dollar") << QString() << QString() << u"$"_qs << 2 << QString();
        QTest::newRow("rare, no syllable") << QString() << QString() << u"龘"_qs << 2 << QString();
        QTest::newRow("no reading") << QString() << QString() << u"㐀"_qs << 2 << QString();
        // An empty string is not learnable and adds nothing to either set.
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
        // Familiar is compared with its starting value in every row: classification may only grow
        // the new set.
        QCOMPARE(int(records.ClassifyCharacter(character, m_lookup)), answer);
        QCOMPARE(records.familiar(), familiar);
        QCOMPARE(records.newCharacters(), freshAfter);
    }

    // The same answers from the tables the program really reads, once they are generated.
    void classifiesWithTheGeneratedTables_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("answer");
        QTest::newRow("人") << u"人"_qs << 1;
        QTest::newRow("comma") << u"，"_qs << 2;
        QTest::newRow("digit") << u"3"_qs << 2;
        QTest::newRow("letter") << u"a"_qs << 2;
        QTest::newRow("dollar") << u"$"_qs << 2;
        QTest::newRow("啽: a reading (án) without a recorded syllable") << u"啽"_qs << 2;
    }
    void classifiesWithTheGeneratedTables()
    {
        QFETCH(QString, character);
        QFETCH(int, answer);
        // Static, so the tables load once per run instead of once per data row. Because loaded
        // caches the result, a failed load skips every row.
        static PinyinTable table;
        static const bool loaded = table.LoadReadingTable(QStringLiteral(MIROKA_PROGRAM_DIR))
            && table.LoadPinyinTable(QStringLiteral(MIROKA_PROGRAM_DIR));
        if (!loaded)
            QSKIP("no generated tables in the program folder (scripts/data.sh makes them)");
        // The 啽 row proves something only if the generated tables really give it a reading, so
        // that is checked first.
        if (character == u"啽")
            QVERIFY(!table.DefaultReading(character).isEmpty());
        CharacterRecords records;
        // The table is wrapped so it can be passed where the in-memory lookup was passed above.
        QCOMPARE(int(records.ClassifyCharacter(character, TableLookup<PinyinTable>(table))),
                 answer);
        // The records start empty, so after a "new" answer the new set must hold exactly that
        // character, and otherwise nothing.
        QCOMPARE(records.newCharacters(), answer == 1 ? character : QString());
    }

    void moves_data()
    {
        using D = CharacterRecords::Direction;
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("familiarAfter");
        QTest::addColumn<QString>("freshAfter");
        // Every row moves 人. Moving to familiar removes it from new and appends it to familiar.
        // Moving to new removes it from familiar and appends it to the end of new, even when it
        // was in neither set.
        QTest::newRow("new to familiar")
            << QString() << u"人大"_qs << int(D::ToFamiliar) << u"人"_qs << u"大"_qs;
        QTest::newRow("familiar to new")
            << u"小人大"_qs << u"天"_qs << int(D::ToNew) << u"小大"_qs << u"天人"_qs;
        QTest::newRow("in neither, to new")
            << u"大"_qs << u"天"_qs << int(D::ToNew) << u"大"_qs << u"天人"_qs;
        // A character already familiar stays once in familiar, with no duplicate.
        QTest::newRow("already familiar")
            << u"人"_qs << QString() << int(D::ToFamiliar) << u"人"_qs << QString();
        // Only the first 人 in new is removed, so 人天人 becomes 天人.
        QTest::newRow("first occurrence only")
            << QString() << u"人天人"_qs << int(D::ToFamiliar) << u"人"_qs << u"天人"_qs;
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
        QTest::newRow("only new") << QString() << u"人"_qs << gbk(u"$人\r\n"_qs);
        // The $ separator is written even when both sets are empty.
        QTest::newRow("empty") << QString() << QString() << gbk(u"$\r\n"_qs);
        QTest::newRow("both") << u"人大小"_qs << u"天地"_qs << gbk(u"人大小$天地\r\n"_qs);
    }
    void savesOneLine()
    {
        QFETCH(QString, familiar);
        QFETCH(QString, fresh);
        QFETCH(QByteArray, bytes);
        // The file starts with two lines and is made read-only. Every row expects exactly one line
        // afterwards, so a save replaces the whole file instead of patching its first line.
        put(gbk(u"旧$旧\r\n第二行\r\n"_qs));
        QFile::setPermissions(file(), QFile::ReadOwner); // read-only is cleared first
        CharacterRecords records;
        records.setSets(familiar, fresh);
        ScriptedPrompter prompter;
        QVERIFY(records.SaveRecords(m_dir.path(), prompter, u"err"_qs));
        QCOMPARE(bytesOf(file()), bytes);
        // A successful save shows no message box.
        QVERIFY(prompter.boxes.isEmpty());
    }

    void stepOntoACharacterThenSave()
    {
        CharacterRecords records;
        // No file exists after init, so loading starts from empty sets. Classifying 人 then adds it
        // to new, and the comma adds nothing, giving $人 on disk.
        records.LoadRecords(m_dir.path());
        QCOMPARE(records.ClassifyCharacter(u"人", m_lookup), CharacterRecords::New);
        QCOMPARE(records.ClassifyCharacter(u"，", m_lookup), CharacterRecords::NotLearnable);
        ScriptedPrompter prompter;
        QVERIFY(records.SaveRecords(m_dir.path(), prompter, u"err"_qs));
        QCOMPARE(bytesOf(file()), gbk(u"$人\r\n"_qs));
    }

    void unwritableFileShowsTheSaveErrorAndKeepsTheSets()
    {
        const QString missing = m_dir.filePath(u"no-such-folder"_qs);
        CharacterRecords records;
        records.setSets(u"人"_qs, u"天"_qs);
        ScriptedPrompter prompter;
        // Saving into a missing folder fails. It shows the given text once with no icon and keeps
        // both sets as they were.
        QVERIFY(!records.SaveRecords(missing, prompter, u"用户文件无法保存"_qs));
        QCOMPARE(prompter.boxes.size(), 1);
        QCOMPARE(prompter.boxes.first().text, u"用户文件无法保存"_qs);
        QCOMPARE(prompter.boxes.first().icon, Prompter::Icon::None);
        QCOMPARE(records.familiar(), u"人"_qs);
        QCOMPARE(records.newCharacters(), u"天"_qs);
        // Tried again at the next save, once the folder is there.
        QVERIFY(QDir().mkpath(missing));
        QVERIFY(records.SaveRecords(missing, prompter, u"用户文件无法保存"_qs));
        // The box count stays at one, so the successful retry shows nothing.
        QCOMPARE(prompter.boxes.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCharacterRecords)
#include "tst_characterrecords.moc"
