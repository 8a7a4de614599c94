/*
 * Tests PolyphonicWords, which picks a reading for a character from the characters around it,
 * using a user list of entries and a built-in list. ContextWindow cuts a window of up to five
 * characters and records the character's place in it. ContextReading then searches the user list
 * before the built-in list. An entry is written as the character followed by comma-separated
 * fields, each a reading and its "/"-separated words, with "*" standing for a preceding numeral.
 * The later tests load both lists from files through LoadPolyphonicLists, which also loads the
 * reading table. They then drop readings the pinyin table does not know.
 */
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "readingfixture.h"
#include "text/gbk.h"
#include "text/textfile.h"
#include "testpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPolyphonicWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contextWindow_data();
    void contextWindow();
    void contextReading_data();
    void contextReading();
    void userListBeforeBuiltin_data();
    void userListBeforeBuiltin();
    void fieldOfWordsReturnsItsFirstPart();
    void placeUnknownFallsBackToFirstOccurrence();
    void loadsBothListsAfterTheReadingTable();
    void learnedRulesReachTheReaderInTheMainWindowsOrder();
    void missingFilesGiveEmptyLists();
    void parentsListRoundTrips();
    void readingsTheEditorRefusesAreDropped();
    void generatedListHasTheSpecifiedShape();
};

void TestPolyphonicWords::contextWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("place");

    // Positions count characters from 1.
    const QString seven = u"一二三四五六七"_s;
    // The window starts two characters before the character, or at the text's start if that comes
    // first, and is cut off after five characters or at the end. Position 4 gives 二三四五六 with place
    // 3. Position 7 gives 五六七 with place 3.
    QTest::newRow("first") << seven << 1 << u"一二三四五"_s << 1;
    QTest::newRow("second") << seven << 2 << u"一二三四五"_s << 2;
    QTest::newRow("third") << seven << 3 << u"一二三四五"_s << 3;
    QTest::newRow("middle") << seven << 4 << u"二三四五六"_s << 3;
    QTest::newRow("last") << seven << 7 << u"五六七"_s << 3;
    QTest::newRow("three chars, last") << u"三只羊"_s << 3 << u"三只羊"_s << 3;
    QTest::newRow("one char") << u"好"_s << 1 << u"好"_s << 1;
    QTest::newRow("two chars") << u"只有"_s << 2 << u"只有"_s << 2;
    // A position outside 1 to the text length gives an empty window and place 0.
    QTest::newRow("position 0") << seven << 0 << QString() << 0;
    QTest::newRow("past the end") << seven << 8 << QString() << 0;
    QTest::newRow("empty") << QString() << 1 << QString() << 0;
    // A character outside the basic plane is one character, not two.
    QTest::newRow("surrogate pair") << u"一𠀀二三四五"_s << 4 << u"𠀀二三四五"_s << 3;
}

void TestPolyphonicWords::contextWindow()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, window);
    QFETCH(int, place);
    const PolyphonicWords::Window w = PolyphonicWords::ContextWindow(text, position);
    QCOMPARE(w.text, window);
    QCOMPARE(w.place, place);
}

void TestPolyphonicWords::contextReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reading");

    // 只 follows the numeral 三, so the "*只" word matches and gives zhī.
    QTest::newRow("measure word") << u"三只羊"_s << 2 << u"zhī"_s;
    QTest::newRow("default from field 1") << u"只有"_s << 1 << u"zhǐ"_s;
    QTest::newRow("numeral 两 turns into *") << u"两只只"_s << 2 << u"zhī"_s;
    // The numeral rule looks at the character's own place: the second 只 follows 只.
    QTest::newRow("second of 两只只") << u"两只只"_s << 3 << u"zhǐ"_s;
    QTest::newRow("first place never measure") << u"只三只"_s << 1 << u"zhǐ"_s;
    // The word 船只 lies in the window over the character, so its field's reading is chosen.
    QTest::newRow("word in window") << u"船只"_s << 2 << u"zhī"_s;
    // The window of the first 行 also holds 不行; only 银行 lies over it.
    QTest::newRow("银行 of 银行不行") << u"银行不行"_s << 2 << u"háng"_s;
    QTest::newRow("不行 of 银行不行") << u"银行不行"_s << 4 << u"xíng"_s;
    QTest::newRow("earlier field wins over the place") << u"不行业"_s << 2 << u"xíng"_s;
    QTest::newRow("measure 行") << u"三行字"_s << 2 << u"háng"_s;
    QTest::newRow("no word: field 1") << u"行人"_s << 1 << u"xíng"_s;
    QTest::newRow("empty word always matches") << u"好人"_s << 1 << u"hào"_s;
    QTest::newRow("one character") << u"行"_s << 1 << QString();
    QTest::newRow("unlisted character") << u"我们"_s << 1 << QString();
}

void TestPolyphonicWords::contextReading()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, reading);
    PolyphonicWords words;
    words.setBuiltinList(builtinFixture());
    const PolyphonicWords::Window window = PolyphonicWords::ContextWindow(text, position);
    // An empty window means the position is out of range, so the character is left empty as well.
    // Otherwise mid(position - 1, 1) turns the 1-based position into an index.
    const QString character = window.text.isEmpty() ? QString() : text.mid(position - 1, 1);
    QCOMPARE(words.ContextReading(character, window), reading);
}

void TestPolyphonicWords::userListBeforeBuiltin_data()
{
    QTest::addColumn<QStringList>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("reading");

    QTest::newRow("user word decides")
        << QStringList {u"行,xíng/银行"_s} << u"银行"_s << 2 << u"xíng"_s;
    QTest::newRow("user word absent: built-in decides")
        << QStringList {u"行,xíng/银行家"_s} << u"银行"_s << 2 << u"háng"_s;
    QTest::newRow("later user entry of the same character")
        << QStringList {u"行,xíng/银行家"_s, u"长,cháng/长江"_s, u"行,háng/行人"_s} << u"行人"_s
        << 1 << u"háng"_s;
    // 长 is only in the user list. The word 长大 in the window selects zhǎng from the second field.
    QTest::newRow("user-only character")
        << QStringList {u"长,cháng/长江/长度,zhǎng/长大"_s} << u"长大"_s << 1 << u"zhǎng"_s;
    QTest::newRow("user-only character, no word")
        << QStringList {u"长,cháng/长江"_s} << u"长者"_s << 1 << QString();
    QTest::newRow("measure word in a user entry")
        << QStringList {u"只,zhǐ/*只"_s} << u"三只"_s << 2 << u"zhǐ"_s;
}

void TestPolyphonicWords::userListBeforeBuiltin()
{
    QFETCH(QStringList, user);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, reading);
    PolyphonicWords words;
    words.setBuiltinList(builtinFixture());
    words.setUserList(user);
    QCOMPARE(words.ContextReading(text.mid(position - 1, 1),
                                  PolyphonicWords::ContextWindow(text, position)),
             reading);
}

void TestPolyphonicWords::fieldOfWordsReturnsItsFirstPart()
{
    // Data searched as written: a field that starts with a word answers with that word.
    PolyphonicWords words;
    words.setBuiltinList(builtinFixture());
    // The field is matched as written. Its answer is its first part, 坊间, while 牌坊 matches a
    // different field and gives fāng.
    QCOMPARE(words.ContextReading(u"坊", PolyphonicWords::ContextWindow(u"街坊", 2)), u"坊间"_s);
    QCOMPARE(words.ContextReading(u"坊", PolyphonicWords::ContextWindow(u"牌坊", 2)), u"fāng"_s);
}

void TestPolyphonicWords::placeUnknownFallsBackToFirstOccurrence()
{
    PolyphonicWords words;
    words.setBuiltinList(builtinFixture());
    // With place 0 the character's own place is unknown, so the first 行 in the window stands in
    // for it and 银行 gives háng. 我们不是 has no 行 at all, and the expected xíng is the one reading
    // left.
    QCOMPARE(words.ContextReading(u"行", {u"银行不行"_s, 0}), u"háng"_s);
    QCOMPARE(words.ContextReading(u"行", {u"我们不是"_s, 0}), u"xíng"_s);
}

void TestPolyphonicWords::loadsBothListsAfterTheReadingTable()
{
    QTemporaryDir dir;
    QVERIFY(writeReadingFixture(dir.path()));
    QFile builtin(PolyphonicWords::builtinFilePath(dir.path()));
    QVERIFY(builtin.open(QIODevice::WriteOnly));
    builtin.write((builtinFixture().join(u'\n') + u'\n').toUtf8());
    builtin.close();
    // Only the first line counts; entries are "$"-separated; the file is GBK.
    QVERIFY(
        TextFile::writeLines(PolyphonicWords::userFilePath(dir.path()),
                             {u"行,xíng/银行$长,cháng/长江/长度,zhǎng/长大"_s, u"只,zhǐ/*只"_s}));
    // The user file is made read-only, which shows that loading it needs only read access.
    QFile::setPermissions(PolyphonicWords::userFilePath(dir.path()), QFile::ReadOwner);

    PinyinTable table;
    PolyphonicWords words;
    QVERIFY(words.LoadPolyphonicLists(table, dir.path()));
    // LoadPolyphonicLists has loaded the reading table, since nothing else in this test does.
    QCOMPARE(table.DefaultReading(u"银"), u"yín"_s);
    // "$" splits the first line into two entries, and the second line is not read.
    QCOMPARE(words.userList().size(), 2);
    QCOMPARE(words.builtinList().size(), builtinFixture().size());
    QCOMPARE(words.userList().at(1).fields.at(1).words, QStringList {u"长大"_s});
    QCOMPARE(words.ContextReading(u"行", PolyphonicWords::ContextWindow(u"银行", 2)), u"xíng"_s);
    // The "*只" entry was on the second line, which is not read, so the built-in measure rule gives
    // zhī.
    QCOMPARE(words.ContextReading(u"只", PolyphonicWords::ContextWindow(u"三只", 2)), u"zhī"_s);
}

// The main window loads the lists before the syllables; the learned rules must be read all the
// same, their readings spelled as the tables spell them.
void TestPolyphonicWords::learnedRulesReachTheReaderInTheMainWindowsOrder()
{
    QTemporaryDir dir;
    QVERIFY(writeTablesFixture(dir.path(),
                               {{u"实"_s, u"shí"_s},
                                {u"际"_s, u"jì"_s},
                                {u"上"_s, u"shàng"_s},
                                {u"吗"_s, u"mɑ"_s},
                                {u"好"_s, u"hǎo"_s},
                                {u"长"_s, u"cháng"_s},
                                {u"大"_s, u"dà"_s},
                                {u"绿"_s, u"lǜ"_s},
                                {u"了"_s, u"le"_s}},
                               {u"shɑng:上"_s, u"mǎ:吗"_s, u"zhǎng:长"_s, u"lù:绿"_s, u"liǎo:了"_s}));
    const QDir tables(PinyinTable::tablesFolder(dir.path()));
    QFile list(tables.filePath(WordReader::kWordsFile.toString()));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(WordReader::OrderedList({"实际上\t300\tshí jì shɑng", "好\t500\thǎo", "吗\t500\tmǎ",
                                        "长大\t400\tcháng dà", "绿\t500\tlù"}));
    list.close();
    QFile rules(tables.filePath(WordReader::kRulesFile.toString()));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    rules.write("# kind\tcharacter\tcontext\treading\n"
                "w\t上\t实际上|2\tshang4\n" // numbered, as learned
                "n\t吗\t$\tma5\n" // the neutral ma, which the tables write mɑ
                "w\t长\t长大|0\tzhǎng\n" // marked
                "c\t绿\t\tlu:4\n" // ü written u:
                "c\t好\t\thao9\n" // no such tone: no rule
                "m\t了\tp好\tliao3 300\n"); // a line of the context model
    rules.close();

    PinyinTable table;
    PolyphonicWords words;
    // The lists load before the pinyin table, as in the main window. DropUnknownReadings runs only
    // after both are loaded.
    QVERIFY(words.LoadPolyphonicLists(table, dir.path()));
    QVERIFY(table.LoadPinyinTable(dir.path()));
    words.DropUnknownReadings(table);

    const auto readings = [&](const QString &text) {
        return words.Readings(Gbk::characters(text), table).join(u'|');
    };
    // The numbered rule shang4 comes back respelled with a tone mark, as shàng.
    QCOMPARE(readings(u"实际上"_s), u"shí|jì|shàng"_s);
    // The rule ma5 is spelled mɑ, which is how the tables spell it.
    QCOMPARE(readings(u"好吗"_s), u"hǎo|mɑ"_s);
    QCOMPARE(readings(u"长大"_s), u"zhǎng|dà"_s);
    // In lu:4, u: stands for ü, so the rule gives lǜ.
    QCOMPARE(readings(u"绿"_s), u"lǜ"_s);
    // Tone 9 does not exist, so that line makes no rule and 好 keeps hǎo.
    QCOMPARE(readings(u"好"_s), u"hǎo"_s);
    // The line of kind m is also expected to take effect, giving liǎo for 了 after 好.
    QCOMPARE(readings(u"好了"_s), u"hǎo|liǎo"_s);
}

void TestPolyphonicWords::missingFilesGiveEmptyLists()
{
    QTemporaryDir dir;
    PinyinTable table;
    PolyphonicWords words;
    // The user list set before the failed load is cleared, so no earlier entry survives.
    words.setUserList({u"行,háng/银行"_s});
    QVERIFY(!words.LoadPolyphonicLists(table, dir.path()));
    QVERIFY(words.userList().isEmpty());
    QVERIFY(words.builtinList().isEmpty());
    // Both lists are empty, so no reading comes back.
    QCOMPARE(words.ContextReading(u"行", PolyphonicWords::ContextWindow(u"银行", 2)), QString());
}

void TestPolyphonicWords::parentsListRoundTrips()
{
    QTemporaryDir dir;
    const QStringList entries {u"行,háng/银行/行列,xíng/行走"_s, u"绿,lù/绿林,lǜ/绿色"_s,
                               u"只,zhī/*只"_s};
    QVERIFY(PolyphonicWords::WriteUserList(dir.path(), entries));
    QCOMPARE(PolyphonicWords::ReadUserList(dir.path()), entries);

    // A word the code page cannot hold would come back as "?": nothing is written.
    QVERIFY(!PolyphonicWords::WriteUserList(dir.path(), {u"行,háng/银行😀"_s}));
    // The refused write leaves the earlier file and its entries unchanged.
    QCOMPARE(PolyphonicWords::ReadUserList(dir.path()), entries);

    // A read-only list is the parent's to keep, but the editor's save may replace it.
    QFile::setPermissions(PolyphonicWords::userFilePath(dir.path()), QFile::ReadOwner);
    QVERIFY(PolyphonicWords::WriteUserList(dir.path(), entries.mid(1)));
    // After replacing a read-only file, the list is read back without its first entry.
    QCOMPARE(PolyphonicWords::ReadUserList(dir.path()), entries.mid(1));
}

void TestPolyphonicWords::readingsTheEditorRefusesAreDropped()
{
    QTemporaryDir dir;
    QVERIFY(writeTablesFixture(dir.path(), {{u"绿"_s, u"lǜ"_s}, {u"行"_s, u"xíng"_s}},
                               {u"lù:绿"_s, u"háng:行"_s}));
    // A hand-edited list: a number, a typed "v" never turned into ü, an empty reading.
    QVERIFY(PolyphonicWords::WriteUserList(
        dir.path(), {u"行,-1/银行,xíng/行走"_s, u"绿,lv4/绿色"_s, u"绿,lù/绿林,/绿叶"_s}));
    PinyinTable table;
    PolyphonicWords words;
    // The return value is not checked. No built-in file exists here, so only the user list
    // matters.
    words.LoadPolyphonicLists(table, dir.path());
    QVERIFY(table.LoadPinyinTable(dir.path()));
    words.DropUnknownReadings(table);

    // Only xíng/行走 is left of the first 行 entry, because -1 is refused. The lv4 entry loses its
    // only field and is removed. The last 绿 entry keeps lù/绿林 but loses the field with the empty
    // reading.
    QCOMPARE(words.userList().size(), 2);
    QCOMPARE(words.userList().at(0).fields.size(), 1);
    QCOMPARE(words.userList().at(0).fields.at(0).reading, u"xíng"_s);
    // 银行 belonged to the refused -1 field, so nothing answers for it.
    QCOMPARE(words.ContextReading(u"行", PolyphonicWords::ContextWindow(u"银行", 2)), QString());
    QCOMPARE(words.ContextReading(u"绿", PolyphonicWords::ContextWindow(u"绿林", 1)), u"lù"_s);
    // 绿叶 belonged to the empty reading, which was dropped.
    QCOMPARE(words.ContextReading(u"绿", PolyphonicWords::ContextWindow(u"绿叶", 1)), QString());
}

void TestPolyphonicWords::generatedListHasTheSpecifiedShape()
{
    // The list scripts/data.sh generated into the program folder, when it is there.
    const QString program = TestPaths::programDir();
    if (!QFile::exists(PolyphonicWords::builtinFilePath(program)))
        QSKIP("no generated built-in list (run scripts/data.sh)");
    PinyinTable table;
    PolyphonicWords words;
    QVERIFY(words.LoadPolyphonicLists(table, program));
    // Each built-in entry needs at least two fields, and its first field, the default, has no
    // words.
    QVERIFY(words.builtinList().size() >= 300);
    for (const PolyphonicWords::Entry &e : words.builtinList()) {
        QVERIFY2(e.fields.size() >= 2, qPrintable(e.character));
        QVERIFY2(e.fields.first().words.isEmpty(), qPrintable(e.character)); // field 1: no words
    }
    const auto readingAt = [&](const QString &text, int p) {
        return words.ContextReading(text.mid(p - 1, 1), PolyphonicWords::ContextWindow(text, p));
    };
    QCOMPARE(readingAt(u"银行不行"_s, 2), u"háng"_s);
    QCOMPARE(readingAt(u"银行不行"_s, 4), u"xíng"_s);
    QCOMPARE(readingAt(u"三只羊"_s, 2), u"zhī"_s);
    QCOMPARE(readingAt(u"只有"_s, 1), u"zhǐ"_s);
    // The first 长 in 长江很长 is at place 1, and 长江 in the window gives cháng.
    QCOMPARE(readingAt(u"长江很长"_s, 1), u"cháng"_s);
    QCOMPARE(readingAt(u"我长大了"_s, 2), u"zhǎng"_s);
    QCOMPARE(readingAt(u"重新开始"_s, 1), u"chóng"_s);
    // A verb the package pairs with 得 without a count no longer forces dé; one of getting does.
    QCOMPARE(readingAt(u"冻得直发抖"_s, 2), u"de"_s);
    QCOMPARE(readingAt(u"他喝得太多了"_s, 3), u"de"_s);
    // 测得 is the verb-of-getting case from the comment above, so it gives dé rather than de.
    QCOMPARE(readingAt(u"测得的温度"_s, 2), u"dé"_s);
}

QTEST_GUILESS_MAIN(TestPolyphonicWords)
#include "tst_polyphonicwords.moc"
