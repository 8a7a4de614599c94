#include "language/pinyintable.h"
#include "language/wordreader.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// The word list is searched as it stands on disk; these cases are the ones where the order of its
// lines, their ends or their characters could make a word go missing or read wrongly.
class TestWordReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data();
    void readings();
    void modelReadings_data();
    void modelReadings();
    void loadsTheFileAsWritten();
    void skipsWhatIsNoLine();
    void findsEveryWordOfOneBeginning();
};

namespace {

const QStringList kList = {
    u"长\t900\tcháng"_s,
    u"长大\t300\tzhǎng dà"_s,
    u"大\t800\tdà"_s,
    u"市长\t400\tshì zhǎng"_s,
    u"市\t700\tshì"_s,
    u"𠮷\t500\tjí"_s, // beyond the first plane: two UTF-16 units
    u"𠮷祥\t200\tjí xiáng"_s,
    u"祥\t900\txiáng"_s,
    u"a\t100\t-"_s,
};

QString readingsOf(const WordReader &reader, const QString &text)
{
    return reader.Readings(Gbk::characters(text)).join(u'|');
}

} // namespace

void TestWordReader::readings_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");

    QStringList reversed = kList;
    std::reverse(reversed.begin(), reversed.end());
    QStringList sorted = kList;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });

    for (const auto &[name, list] : {std::pair{"file order", kList}, std::pair{"reversed", reversed},
                                     std::pair{"sorted", sorted}}) {
        QTest::addRow("%s: word", name) << list << u"长大"_s << u"zhǎng|dà"_s;
        QTest::addRow("%s: cheapest cut", name) << list << u"市长大"_s << u"shì|zhǎng|dà"_s;
        QTest::addRow("%s: alone", name) << list << u"长"_s << u"cháng"_s;
        QTest::addRow("%s: second plane", name) << list << u"𠮷祥"_s << u"jí|xiáng"_s;
        QTest::addRow("%s: unknown reading", name) << list << u"a长"_s << u"|cháng"_s;
        QTest::addRow("%s: no word", name) << list << u"我"_s << u""_s;
    }
    // Two lines for one word: the later one holds, wherever the lines stand.
    QTest::newRow("later line wins") << QStringList{u"长\t9\tzhǎng"_s, u"长\t9\tcháng"_s}
                                     << u"长"_s << u"cháng"_s;
    QTest::newRow("later line wins, out of order")
        << QStringList{u"长\t9\tzhǎng"_s, u"大\t9\tdà"_s, u"长\t9\tcháng"_s} << u"长"_s
        << u"cháng"_s;
    QTest::newRow("carriage returns") << QStringList{u"长大\t3\tzhǎng dà\r"_s, u"大\t8\tdà\r"_s}
                                      << u"长大"_s << u"zhǎng|dà"_s;
}

void TestWordReader::readings()
{
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(QString, readings);
    WordReader reader;
    reader.setWords(list);
    QCOMPARE(readingsOf(reader, text), readings);
}

// The context model: each feature of the context it knows adds its weights; the word list's reading
// has a weight of its own, one for a word's reading and one for a character's alone, and wins a
// tie; a character it does not know keeps the rules.
void TestWordReader::modelReadings_data()
{
    QTest::addColumn<QStringList>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");

    const QString trusted = u"m\t长\t=c\t= 100"_s;
    QTest::newRow("nothing known: the list") << QStringList{trusted} << u"长"_s << u"cháng"_s;
    QTest::newRow("character after, numbered reading")
        << QStringList{trusted, u"m\t长\tn了\tzhang3 150"_s} << u"长了"_s << u"zhǎng|le"_s;
    QTest::newRow("too weak against the list")
        << QStringList{trusted, u"m\t长\tn了\tzhang3 60"_s} << u"长了"_s << u"cháng|le"_s;
    QTest::newRow("a tie goes to the list")
        << QStringList{trusted, u"m\t长\tn了\tzhang3 100"_s} << u"长了"_s << u"cháng|le"_s;
    QTest::newRow("features add up")
        << QStringList{trusted, u"m\t长\tn了\tzhang3 60"_s, u"m\t长\tp草\tzhang3 60"_s}
        << u"草长了"_s << u"|zhǎng|le"_s;
    QTest::newRow("the word and the place in it")
        << QStringList{trusted, u"m\t长\tw市长|1\tchang2 500"_s} << u"市长"_s << u"shì|cháng"_s;
    QTest::newRow("a numeral before")
        << QStringList{trusted, u"m\t长\tk\tzhang3 300"_s} << u"三长"_s << u"sān|zhǎng"_s;
    QTest::newRow("both neighbours, text ends")
        << QStringList{trusted, u"m\t长\tx^$\tzhang3 300"_s} << u"长"_s << u"zhǎng"_s;
    QTest::newRow("two before, two after")
        << QStringList{trusted, u"m\t长\tP^草\tzhang3 150"_s, u"m\t长\tN了$\tzhang3 -100"_s}
        << u"草长了"_s << u"|cháng|le"_s;
    QTest::newRow("the words around")
        << QStringList{trusted, u"m\t长\ta三\tzhang3 60"_s, u"m\t长\tz大\tzhang3 60"_s}
        << u"三长大"_s << u"sān|zhǎng|dà"_s;
    QTest::newRow("a word's trust is not the lone character's")
        << QStringList{u"m\t长\t=\t= 100"_s, u"m\t长\tn了\tzhang3 60"_s} << u"长了"_s
        << u"zhǎng|le"_s;
    QTest::newRow("the lone character's trust is not a word's")
        << QStringList{trusted, u"m\t长\tp市\tchang2 60"_s} << u"市长"_s << u"shì|cháng"_s;
    QTest::newRow("the neighbours of a character alone")
        << QStringList{trusted, u"m\t长\tR了\tzhang3 300"_s, u"m\t长\tL^\tzhang3 300"_s}
        << u"长了"_s << u"zhǎng|le"_s;
    QTest::newRow("are not those of a character in a word")
        << QStringList{u"m\t长\tR了\tchang2 300"_s, u"m\t长\tL市\tchang2 300"_s} << u"市长了"_s
        << u"shì|zhǎng|le"_s;
    QTest::newRow("a reading the tables cannot say")
        << QStringList{trusted, u"m\t长\tn了\tchang9 500"_s} << u"长了"_s << u"cháng|le"_s;
    QTest::newRow("the model decides over the rules")
        << QStringList{u"c\t长\t\tzhang3"_s, trusted} << u"长"_s << u"cháng"_s;
    QTest::newRow("a character it does not know keeps the rules")
        << QStringList{u"c\t长\t\tzhang3"_s, u"m\t了\t=\t= 100"_s} << u"长"_s << u"zhǎng"_s;
    QTest::newRow("no listed reading, nothing for it")
        << QStringList{u"m\t草\tn长\tcao3 -50"_s} << u"草长"_s << u"|cháng"_s;
}

void TestWordReader::modelReadings()
{
    QFETCH(QStringList, model);
    QFETCH(QString, text);
    QFETCH(QString, readings);
    WordReader reader;
    reader.setWords({u"长\t900\tcháng"_s, u"了\t500\tle"_s, u"草\t700\t-"_s, u"市长\t400\tshì zhǎng"_s,
                     u"市\t700\tshì"_s, u"大\t800\tdà"_s, u"三\t600\tsān"_s});
    reader.setRules(model);
    QCOMPARE(readingsOf(reader, text), readings);
}

// Through the program's own loader: the list in whatever order a file holds it, CRLF ends.
void TestWordReader::loadsTheFileAsWritten()
{
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(u"tables"_s));
    QFile file(QDir(PinyinTable::tablesFolder(program.path())).filePath(u"words.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((u"市长\t400\tshì zhǎng\r\n长大\t300\tzhǎng dà\r\n大\t800\tdà\r\n"_s).toUtf8());
    file.close();

    WordReader reader;
    QVERIFY(reader.load(program.path()));
    QCOMPARE(reader.wordCount(), 3);
    QCOMPARE(readingsOf(reader, u"市长大"_s), u"shì|zhǎng|dà"_s);

    // As the generator writes it: in order under its first line, searched where it lies. Cut
    // short in the middle of a line, the words before the cut still read.
    const QByteArray ordered = WordReader::OrderedList(
        {"市长\t400\tshì zhǎng", "长大\t300\tzhǎng dà", "大\t800\tdà", "长\t900\tcháng"});
    QVERIFY(ordered.startsWith("#words\t4\t900\n"));
    for (const qsizetype cut : {ordered.size(), ordered.indexOf("长\t900") + 4}) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ordered.first(cut));
        file.close();
        QVERIFY(reader.load(program.path()));
        QCOMPARE(readingsOf(reader, u"市长大"_s), u"shì|zhǎng|dà"_s);
        QCOMPARE(readingsOf(reader, u"长"_s), cut == ordered.size() ? u"cháng"_s : u""_s);
    }

    QVERIFY(file.remove());
    QVERIFY(!reader.load(program.path()));
    QVERIFY(reader.isEmpty());
    QCOMPARE(readingsOf(reader, u"市长"_s), u"|"_s);
}

void TestWordReader::skipsWhatIsNoLine()
{
    WordReader reader;
    reader.setWords({
        u"大\t800\tdà"_s,
        u"\t1\tyī"_s,               // no word
        u"长\t1"_s,                 // two fields
        u"长\t1\tcháng\textra"_s,   // four fields
        QString(33, u'长') + u"\t1\t-"_s, // longer than any word the reader cuts
        u""_s,
    });
    QCOMPARE(reader.wordCount(), 1);
    QCOMPARE(readingsOf(reader, u"长大"_s), u"|dà"_s);
}

// The words of one first character are found by their second: many second characters (near and
// far apart in code, beyond the first plane, ASCII), each with a word of two and one of three,
// and second characters no word has.
void TestWordReader::findsEveryWordOfOneBeginning()
{
    QList<char32_t> seconds = {u'a', u'z', 0x20BB7, 0x2A6D6};
    for (char32_t c = 0x4E00; seconds.size() < 600; c += 7)
        seconds.append(c);
    QStringList list = {u"长\t900\tcháng"_s, u"子\t900\tzǐ"_s};
    for (qsizetype k = 0; k < seconds.size(); ++k) {
        const QString second = QString::fromUcs4(&seconds[k], 1);
        // Readings that tell the words apart: the index of the second character.
        list.append(u"长"_s + second + u"\t300\tzhǎng b%1"_s.arg(k));
        list.append(u"长"_s + second + u"子\t100\tzhǎng c%1 zi"_s.arg(k));
    }
    WordReader reader;
    reader.setWords(list);
    for (qsizetype k = 0; k < seconds.size(); ++k) {
        const QString second = QString::fromUcs4(&seconds[k], 1);
        QCOMPARE(readingsOf(reader, u"长"_s + second), u"zhǎng|b%1"_s.arg(k));
        QCOMPARE(readingsOf(reader, u"子长"_s + second + u"子"_s),
                 u"zǐ|zhǎng|c%1|zi"_s.arg(k));
        const char32_t missing = seconds[k] + 1;
        if (!seconds.contains(missing))
            QCOMPARE(readingsOf(reader, u"长"_s + QString::fromUcs4(&missing, 1)), u"cháng|"_s);
    }
}

QTEST_GUILESS_MAIN(TestWordReader)
#include "tst_wordreader.moc"
