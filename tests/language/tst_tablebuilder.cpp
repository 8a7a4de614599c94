/*
 * Checks the pinyin table builder against two Unihan fixture files. It covers how readings are
 * normalised and ordered, and the per-letter sections and pinyin entries the builder makes. It
 * also reads the files the builder writes back through PinyinTable, and covers bzip2 input and
 * input that has no readings. builtFromFixture feeds both fixtures through readUnihanFile and
 * addUnihanText and then calls build, so every table test sees the same data. The expected strings
 * and counts below hold for exactly that data.
 */
#include "language/pinyintable.h"
#include "language/tablebuilder.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Resolves a name inside the test data folder; whether the file exists is not checked here.
QString fixture(const QString &name)
{
    return QDir(TestPaths::testDataDir()).filePath(name);
}

// Reads both fixtures in a fixed order into one builder; build has to come after every
// addUnihanText call.
TableBuilder builtFromFixture()
{
    TableBuilder b;
    for (const QString &name : {u"Unihan_Readings.txt"_s, u"Unihan_DictionaryLikeData.txt"_s}) {
        const auto text = TableBuilder::readUnihanFile(fixture(name));
        // A file that cannot be read gives an empty optional and is skipped, so a lost fixture
        // shows up later as wrong section or entry contents rather than here.
        if (text)
            b.addUnihanText(*text);
    }
    b.build();
    return b;
}

// Finds a letter's position in PinyinTable::kSectionLetters; a letter not in it gives -1.
int sectionIndex(QChar letter)
{
    return int(PinyinTable::kSectionLetters.indexOf(letter));
}

} // namespace

class TestTableBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix which toneless readings store ɑ in place of a (ma, a, bian, shang, huai) and
    // which stay as given (de, bai and any toned reading); in the last row a combining caron after
    // a must come out as the single precomposed ǎ.
    void normalizedReading_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("stored");
        QTest::newRow("neutral ma") << u"ma"_s << u"mɑ"_s;
        QTest::newRow("neutral a") << u"a"_s << u"ɑ"_s;
        QTest::newRow("neutral bian") << u"bian"_s << u"biɑn"_s;
        QTest::newRow("neutral shang") << u"shang"_s << u"shɑng"_s;
        QTest::newRow("neutral huai") << u"huai"_s << u"huɑi"_s;
        QTest::newRow("toned ma stays") << u"mǎ"_s << u"mǎ"_s;
        QTest::newRow("neutral de stays") << u"de"_s << u"de"_s;
        QTest::newRow("neutral bai stays") << u"bai"_s << u"bai"_s;
        QTest::newRow("decomposed mark composed") << u"ha\u030Cn"_s << u"hǎn"_s;
    }
    void normalizedReading()
    {
        QFETCH(QString, reading);
        QFETCH(QString, stored);
        QCOMPARE(TableBuilder::normalizedReading(reading), stored);
    }

    // Each row is a pair readingLess must put in this order. The letters of the syllable decide
    // before tone, tones run 1 to 4 and then the neutral ɑ form, u comes before ü, and a syllable
    // comes before a longer one it begins (lü, lüe; n, ng).
    void readingOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("syllable before tone") << u"à"_s << u"āi"_s;
        QTest::newRow("tone 1 before 2") << u"hāo"_s << u"háo"_s;
        QTest::newRow("tone 4 before neutral") << u"mà"_s << u"mɑ"_s;
        QTest::newRow("neutral before next syllable") << u"mɑ"_s << u"mái"_s;
        QTest::newRow("u before ü") << u"luò"_s << u"lǘ"_s;
        QTest::newRow("lü before lüe") << u"lǜ"_s << u"lüè"_s;
        QTest::newRow("n before ng") << u"ń"_s << u"ńg"_s;
    }
    // Both directions are checked so that an ordering which also returns true for the reversed
    // pair fails.
    void readingOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(TableBuilder::readingLess(first, second));
        QVERIFY(!TableBuilder::readingLess(second, first));
    }

    void readingTable()
    {
        const TableBuilder b = builtFromFixture();
        const QStringList &s = b.sections();
        // One string per section letter, no more and no fewer.
        QCOMPARE(s.size(), PinyinTable::kSectionCount);
        // Level 1 in code order inside a run; a character outside the code page after them.
        QCOMPARE(s[sectionIndex(u'a')], u"阿𠼞,ā,啊,ɑ,"_s);
        QCOMPARE(s[sectionIndex(u'h')], u"郝好,hǎo,号,hào,"_s);
        QCOMPARE(s[sectionIndex(u'm')], u"呣,ḿ,吗,mɑ,"_s);
        // 长 sits in section c, where its code range sends the search, though it reads zhǎng.
        QCOMPARE(s[sectionIndex(u'c')], u"×,chéng,÷,chú,长,zhǎng,"_s);
        // 长 must not appear a second time under the initial of its own reading.
        QVERIFY(!s[sectionIndex(u'z')].contains(u'长'));
        // Characters outside level 1 by their reading's initial; the default reading is the
        // kHanyuPinyin one when there is no other.
        QVERIFY(s[sectionIndex(u'b')].contains(u"补補卟,bǔ,"));
        QVERIFY(s[sectionIndex(u's')].contains(u"說,shuō,"));
        QVERIFY(s[sectionIndex(u'j')].contains(u"+＋,jiā,"));
        QVERIFY(s[sectionIndex(u'e')].contains(u"欸,ế,"));
        // Every character once.
        const QString whole = s.join(QString());
        // Every listed character, including ones with several readings such as 好 and 长, appears
        // exactly once in all sections joined.
        for (QChar ch : u"好郝号吗长补卟補說呣嗯啊阿一欸＋×"_s)
            QCOMPARE(whole.count(ch), 1);
    }

    // Each entry is a reading followed by its characters. The expected list is in readingLess
    // order, as the ā, á, ɑ and háo, hǎo, hào runs show.
    void pinyinTable()
    {
        const TableBuilder b = builtFromFixture();
        QStringList lines;
        for (const PinyinEntry &e : b.pinyinEntries())
            lines.append(e.reading + u':' + e.characters);
        // fiào (no such syllable) and ǹ (not in the code page) are left out; the default reading
        // comes first in an entry, then the more frequent reading.
        const QStringList expected = {
            u"ā:阿啊"_s, u"á:啊"_s,   u"ɑ:啊阿"_s,   u"bǔ:补卟"_s,  u"cháng:长"_s,
            u"ē:阿"_s,   u"háo:号"_s, u"hǎo:好郝"_s, u"hào:号好"_s, u"má:吗"_s,
            u"mǎ:吗"_s,  u"mɑ:吗"_s,  u"ń:嗯"_s,     u"yī:一"_s,    u"zhǎng:长"_s,
        };
        // The order of the entries is compared, not only their contents.
        QCOMPARE(lines, expected);
        QStringList readings;
        for (const QString &line : expected)
            readings.append(line.section(u':', 0, 0));
        // syllables must be exactly the entry readings, in the same order.
        QCOMPARE(b.syllables(), readings);
        QCOMPARE(b.report().pinyinEntries, 15);
        // 20 is the number of characters over all 15 lines: 2+1+2+2+1+1+1+2+2+1+1+1+1+1+1.
        QCOMPARE(b.report().pinyinCharacters, 20);
        // Matches the 11 distinct characters in the expected entries: 阿啊补卟长号好郝吗嗯一.
        QCOMPARE(b.report().gb2312Covered, 11);
        QCOMPARE(b.report().gb2312Total, 6763);
        // The two dropped readings are the fiào and ǹ named above.
        QCOMPARE(b.report().droppedReadings, 2);
    }

    // The builder writes to a temporary folder and PinyinTable loads from it, so the writer and
    // the loader must agree on file names and layout.
    void writtenTablesLoad()
    {
        QTemporaryDir dir;
        const TableBuilder b = builtFromFixture();
        QVERIFY(b.write(dir.path()));
        PinyinTable t;
        QVERIFY(t.LoadReadingTable(dir.path()));
        QVERIFY(t.LoadPinyinTable(dir.path()));
        QCOMPARE(t.DefaultReading(u"好"), u"hǎo"_s);
        QCOMPARE(t.DefaultReading(u"长"), u"zhǎng"_s);
        QCOMPARE(t.DefaultReading(u"補"), u"bǔ"_s); // code D161: range section, then fallback
        QCOMPARE(t.DefaultReading(u"𠼞"), u"ā"_s);
        QCOMPARE(t.DefaultReading(u"Ⅷ"), u"bā"_s);
        QCOMPARE(t.DefaultReading(u"b"), u"B"_s);
        // The default reading comes first, then the other, as in the hǎo then hào entries.
        QCOMPARE(t.AllReadings(u"好"), (QStringList {u"hǎo"_s, u"hào"_s}));
        QCOMPARE(t.entryCount(), 15);
        QCOMPARE(t.syllables(), b.syllables());
        QVERIFY(t.IsSyllable(u"ma", false));
        // fiào was dropped at build, so it is no syllable.
        QVERIFY(!t.IsSyllable(u"fiào", false));

        QFile syllables(QDir(PinyinTable::tablesFolder(dir.path()))
                            .filePath(PinyinTable::kSyllableFile.toString()));
        QVERIFY(syllables.open(QIODevice::ReadOnly));
        // The syllable file ends with the last reading in order, zhǎng, a comma and a newline.
        QVERIFY(syllables.readAll().endsWith(",zhǎng,\n"));
    }

    // bzip2 -k keeps the plain copy beside the .bz2, so the same text read both ways must match;
    // the test needs a bzip2 executable on the path.
    void compressedSource()
    {
        QTemporaryDir dir;
        const QString copy = QDir(dir.path()).filePath(u"Unihan_Readings.txt"_s);
        QVERIFY(QFile::copy(fixture(u"Unihan_Readings.txt"_s), copy));
        QCOMPARE(QProcess::execute(u"bzip2"_s, {u"-k"_s, copy}), 0);
        const auto plain = TableBuilder::readUnihanFile(copy);
        const auto unpacked = TableBuilder::readUnihanFile(copy + u".bz2"_s);
        QVERIFY(plain && unpacked);
        QCOMPARE(*unpacked, *plain);
        // A missing file gives an empty optional whether or not its name ends in .bz2.
        QVERIFY(!TableBuilder::readUnihanFile(QDir(dir.path()).filePath(u"missing.txt.bz2"_s)));
        QVERIFY(!TableBuilder::readUnihanFile(QDir(dir.path()).filePath(u"missing.txt"_s)));
    }

    // A comment line and a non-reading field leave nothing to build, so build reports failure.
    void nothingToBuild()
    {
        TableBuilder b;
        b.addUnihanText(u"# only a comment\nU+4E00\tkDefinition\tone\n");
        QVERIFY(!b.build());
    }
};

QTEST_GUILESS_MAIN(TestTableBuilder)
#include "tst_tablebuilder.moc"
