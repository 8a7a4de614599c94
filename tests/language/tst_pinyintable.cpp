/*
 * Tests PinyinTable against a small fixture written into a temporary folder, and against the
 * generated tables in the program folder when they exist. initTestCase writes the fixture files
 * and loads the reading table, then the pinyin table, into m_tables. The data-driven slots share
 * m_tables and only read from it. referenceReading and referenceReadings restate each lookup as a
 * plain text search of the loaded tables. DefaultReading and AllReadings must agree both with
 * those searches and with the fixed expectations, which lets the index be checked over every code
 * page character.
 */
#include "language/pinyintable.h"
#include "language/tablebuilder.h"
#include "text/gbk.h"
#include "text/textfile.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The lookup as the rules state it, by plain search of the loaded texts: the index inside
// PinyinTable must give exactly these answers.
QString referenceReading(const PinyinTable &t, const QString &text)
{
    // Only the first character of the trimmed text is looked up. An empty text or a comma has no
    // reading at all.
    const QString trimmed = TextFile::trimSpaces(text);
    const QStringView ch = Gbk::firstCharacter(trimmed);
    if (ch.isEmpty() || ch == u",")
        return {};
    // toUcs4 joins a surrogate pair into one code point before Gbk::codeOf maps it. ch is never
    // empty here, so value(0) always reads a real element.
    const int code = Gbk::codeOf(ch.toUcs4().value(0));
    QStringView chosen;
    bool wholeSearched = false;
    // The table is chosen in this order. Codes 65 to 122 go to the letter table, and this range
    // also holds the ASCII symbols between the two letter cases. ASCII digits and the listed signs
    // go to the digit table. A two-byte code inside a section range goes to that section. Anything
    // else searches the whole table.
    if (code >= 65 && code <= 122)
        chosen = PinyinTable::letterTableText();
    else if ((code >= '0' && code <= '9') || QStringView(u"+-.=×÷＋").contains(ch))
        chosen = PinyinTable::digitTableText();
    else if (code > 0xFF && PinyinTable::sectionOfCode(code) >= 0)
        chosen = t.section(PinyinTable::sectionOfCode(code));
    else {
        chosen = t.wholeReadingTable();
        wholeSearched = true;
    }
    // If the chosen table lacks the character, the whole table is searched, unless it was just
    // searched. For example, "[" is code 91, so it tries the letter table first, misses, and then
    // finds zhǎng in the z section.
    QString reading = PinyinTable::searchText(chosen, ch);
    if (reading.isEmpty() && !wholeSearched)
        reading = PinyinTable::searchText(t.wholeReadingTable(), ch);
    return reading;
}

QStringList referenceReadings(const PinyinTable &t, QStringView ch)
{
    QStringList readings;
    if (ch.isEmpty())
        return readings;
    // Every occurrence of ch in every entry appends that entry's reading, in entry order. A
    // character repeated inside one run therefore adds its reading once for each occurrence.
    for (int i = 0; i < t.entryCount(); ++i) {
        const QString &run = t.entry(i).characters;
        // The next search starts just past the match. ch.size() is 2 for a surrogate pair, so a
        // match is never searched again from its second half.
        for (qsizetype at = run.indexOf(ch); at >= 0; at = run.indexOf(ch, at + ch.size()))
            readings.append(t.entry(i).reading);
    }
    return readings;
}

bool writeUtf8(const QString &path, const QStringList &lines)
{
    // Only a failed open returns false. Each line is written as UTF-8 followed by a newline.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        f.write(line.toUtf8() + '\n');
    return true;
}

// A small reading table that puts every rule to work: 行 in two sections (the range section
// must win), 长 and "[" only outside their own section (the fallback), readings of 8 and 9
// characters, a reading with a space, symbols in runs.
const QHash<QChar, QString> kFixtureSections = {
    {u'a', u"吖阿啊锕錒,ā,嗄,á,厑,a,哎哀唉埃挨溾锿鎄,āi,"_s},
    {u'b', u"Ⅷ⒏㈧⑧⑻8,bā,"_s},
    {u'c', u"×,chéng,"_s},
    {u'h', u"郝好,hǎo,行,háng,"_s},
    {u'j', u"＋+,jiā,"_s},
    {u'k', u"卡,abcdefgh,咔,abcdefghi,"_s},
    {u'm', u"么吗嘛,mɑ,"_s},
    {u'n', u"嗯唔,n,"_s},
    {u's', u"說,shuō,乭,hɑ ri,"_s},
    {u'x', u"行,xíng,"_s},
    {u'y', u"一,yī,"_s},
    {u'z', u"长[,zhǎng,"_s},
};

// Each entry is written as "reading:characters". entries() checks entry 0 and entry 5 by position,
// so reordering this list changes those expectations.
const QStringList kFixturePinyin = {
    u"ā:阿啊呵腌吖锕"_s,  u"háng:行"_s,   u"hǎo:好郝"_s, u"hào:好号浩耗皓昊灏镐颢"_s,
    u"lǜ:律绿率虑滤氯"_s, u"mɑ:么吗嘛"_s, u"n:嗯唔"_s,   u"xíng:行"_s,
};

// A sectionCount below kSectionCount writes a reading file with too few lines. loadFailures uses
// this to make LoadReadingTable fail.
bool writeFixture(const QString &programDir, int sectionCount = PinyinTable::kSectionCount)
{
    const QDir dir(PinyinTable::tablesFolder(programDir));
    if (!QDir().mkpath(dir.path()))
        return false;
    QStringList sections;
    // One line is written per section letter, in kSectionLetters order. A letter absent from
    // kFixtureSections gets an empty line, because QHash::value returns a default-constructed
    // string for it.
    for (int i = 0; i < sectionCount; ++i)
        sections.append(kFixtureSections.value(PinyinTable::kSectionLetters[i]));
    QStringList readings;
    for (const QString &e : kFixturePinyin)
        readings.append(e.section(u':', 0, 0));
    // biɑn is written only to the syllable file and never as an entry. IsSyllable still accepts
    // it, and entries() counts it as the one syllable beyond the entries.
    readings.append(u"biɑn"_s);
    // The && chain stops at the first file that cannot be opened, so a false result can leave
    // later files unwritten.
    return writeUtf8(dir.filePath(PinyinTable::kReadingFile.toString()), sections)
        && writeUtf8(dir.filePath(PinyinTable::kLetterFile.toString()),
                     {PinyinTable::letterTableText()})
        && writeUtf8(dir.filePath(PinyinTable::kDigitFile.toString()),
                     {PinyinTable::digitTableText()})
        && writeUtf8(dir.filePath(PinyinTable::kPinyinFile.toString()), kFixturePinyin)
        && writeUtf8(dir.filePath(PinyinTable::kSyllableFile.toString()),
                     {readings.join(u',') + u','});
}

QString realProgramDir()
{
    return TestPaths::programDir();
}

} // namespace

class TestPinyinTable : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Loaded once in initTestCase. Every data-driven slot then reads it without changing it.
    PinyinTable m_tables;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFixture(m_dir.path()));
        QVERIFY(m_tables.LoadReadingTable(m_dir.path()));
        QVERIFY(m_tables.LoadPinyinTable(m_dir.path()));
    }

    void defaultReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << u","_s << QString();
        QTest::newRow("spaces") << u"   "_s << QString();
        QTest::newRow("hao") << u"好"_s << u"hǎo"_s;
        QTest::newRow("first character only") << u"好人"_s << u"hǎo"_s;
        QTest::newRow("trimmed first") << u"  好 "_s << u"hǎo"_s;
        // 行 sits in both the h and x sections. The expected xíng shows that the section chosen by
        // its code is searched first.
        QTest::newRow("range section wins") << u"行"_s << u"xíng"_s;
        // Letters of either case are answered with the capital form from the letter table, so both
        // a and A give A.
        QTest::newRow("lower letter") << u"a"_s << u"A"_s;
        QTest::newRow("upper letter") << u"A"_s << u"A"_s;
        QTest::newRow("z") << u"z"_s << u"Z"_s;
        QTest::newRow("digit 5") << u"5"_s << u"wǔ"_s;
        QTest::newRow("digit 0") << u"0"_s << u"líng"_s;
        // 8 is also in the b section, but digits try the digit table first.
        QTest::newRow("digit 8 from digit table") << u"8"_s << u"bā"_s;
        QTest::newRow("times") << u"×"_s << u"chéng"_s;
        QTest::newRow("divided") << u"÷"_s << u"chú"_s;
        QTest::newRow("plus") << u"+"_s << u"jiā"_s;
        QTest::newRow("minus") << u"-"_s << u"jiǎn"_s;
        QTest::newRow("point") << u"."_s << u"diǎn"_s;
        QTest::newRow("equals") << u"="_s << u"="_s;
        // ＋ is one of the listed signs, so the digit table is tried first. The expected jiā comes
        // from the fallback to the whole table, which holds the j section.
        QTest::newRow("full-width plus by fallback") << u"＋"_s << u"jiā"_s;
        QTest::newRow("full-width comma") << u"，"_s << QString();
        QTest::newRow("bracket falls back") << u"["_s << u"zhǎng"_s;
        QTest::newRow("other section by fallback") << u"长"_s << u"zhǎng"_s;
        QTest::newRow("traditional in whole table") << u"說"_s << u"shuō"_s;
        QTest::newRow("circled eight in whole table") << u"⑧"_s << u"bā"_s;
        QTest::newRow("reading of 8 characters") << u"卡"_s << u"abcdefgh"_s;
        // 咔's fixture reading has nine characters, and no reading is expected. The eight-character
        // reading of 卡 just above is still returned.
        QTest::newRow("reading of 9 characters") << u"咔"_s << QString();
        QTest::newRow("reading with a space") << u"乭"_s << u"hɑ ri"_s;
        QTest::newRow("unknown level-1 character") << u"丐"_s << QString();
        // In the fixture, ā appears only as a reading, never inside a run of characters, so no run
        // contains it.
        QTest::newRow("pinyin letter is no run") << u"ā"_s << QString();
        QTest::newRow("outside the code page") << u"🙂"_s << QString();
        QTest::newRow("tab") << u"\t"_s << QString();
    }
    void defaultReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        QCOMPARE(m_tables.DefaultReading(text), reading);
        QCOMPARE(referenceReading(m_tables, text), reading);
    }

    void isSyllable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromCharacter");
        QTest::addColumn<bool>("syllable");
        QTest::newRow("hǎo") << u"hǎo"_s << false << true;
        QTest::newRow("trimmed") << u" hǎo "_s << false << true;
        QTest::newRow("ma plain") << u"ma"_s << false << true;
        QTest::newRow("mɑ alpha") << u"mɑ"_s << false << true;
        QTest::newRow("no tone mark") << u"hao"_s << false << false;
        QTest::newRow("tone digit") << u"hǎo3"_s << false << false;
        QTest::newRow("bian plain") << u"bian"_s << false << false;
        QTest::newRow("biɑn alpha") << u"biɑn"_s << false << true;
        QTest::newRow("capital") << u"Hǎo"_s << false << false;
        QTest::newRow("spaces") << u"   "_s << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("character") << u"好"_s << true << true;
        // 乭 has a reading, but that reading contains a space, so it is not one syllable.
        QTest::newRow("character with a spaced reading") << u"乭"_s << true << false;
        QTest::newRow("character without reading") << u"，"_s << true << false;
        // With fromCharacter false, 好 is tested as a spelled syllable rather than looked up as a
        // character.
        QTest::newRow("character text not from character") << u"好"_s << false << false;
    }
    void isSyllable()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromCharacter);
        QFETCH(bool, syllable);
        QCOMPARE(m_tables.IsSyllable(text, fromCharacter), syllable);
    }

    void isChineseCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("latin") << u"a"_s << false;
        QTest::newRow("full-width comma") << u"，"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("hao") << u"好"_s << true;
        QTest::newRow("first only") << u"好a"_s << true;
        QTest::newRow("not first") << u"a好"_s << false;
        QTest::newRow("GBK extension, trail below 0xA1") << u"說"_s << true;
        QTest::newRow("lead 0x81") << u"丂"_s << true;
        QTest::newRow("tone vowel row A8") << u"ā"_s << false;
        QTest::newRow("symbol row A1") << u"×"_s << false;
        QTest::newRow("outside the code page") << u"🙂"_s << false;
    }
    void isChineseCharacter()
    {
        QFETCH(QString, text);
        QFETCH(bool, chinese);
        QCOMPARE(PinyinTable::IsChineseCharacter(text), chinese);
    }

    void allReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("readings");
        // AllReadings follows pinyin entry order, so hǎo comes before hào even though both entries
        // list 好.
        QTest::newRow("hao in table order") << u"好"_s << QStringList {u"hǎo"_s, u"hào"_s};
        QTest::newRow("xing") << u"行"_s << QStringList {u"háng"_s, u"xíng"_s};
        // Only the first character is looked up, so 嗯嗯 gives a single reading.
        QTest::newRow("first character") << u"嗯嗯"_s << QStringList {u"n"_s};
        QTest::newRow("absent") << u"丐"_s << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }
    void allReadings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, readings);
        QCOMPARE(m_tables.AllReadings(text), readings);
        QCOMPARE(referenceReadings(m_tables, Gbk::firstCharacter(text)), readings);
    }

    void entries()
    {
        QCOMPARE(m_tables.entryCount(), kFixturePinyin.size());
        QCOMPARE(m_tables.entry(0).reading, u"ā"_s);
        QCOMPARE(m_tables.entry(0).characters, u"阿啊呵腌吖锕"_s);
        QCOMPARE(m_tables.entry(5).reading, u"mɑ"_s);
        // syllables() holds the reading of each entry plus biɑn from the syllable file.
        QCOMPARE(m_tables.syllables().size(), kFixturePinyin.size() + 1);
    }

    void wholeTableIsTheSectionsInOrder()
    {
        QString joined;
        for (int i = 0; i < PinyinTable::kSectionCount; ++i)
            joined += m_tables.section(i);
        // The whole table must equal the sections joined in index order. referenceReading depends
        // on this when it falls back from a section to the whole table.
        QCOMPARE(m_tables.wholeReadingTable(), QStringView(joined));
        QVERIFY(m_tables.section(0).startsWith(u"吖阿啊锕錒,ā,嗄,á,"));
    }

    void sectionOfCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("section");
        // The codes follow the row names. 0xB0C4 and 0xB0C5 straddle the first two sections, and
        // codes past the last z code or below the first a code belong to no section.
        QTest::newRow("first a") << 0xB0A1 << 0;
        QTest::newRow("last a") << 0xB0C4 << 0;
        QTest::newRow("first b") << 0xB0C5 << 1;
        QTest::newRow("last h") << 0xBBF6 << 7;
        QTest::newRow("first j") << 0xBBF7 << 8;
        QTest::newRow("last z") << 0xD7F9 << 22;
        QTest::newRow("level 2") << 0xD7FA << -1;
        QTest::newRow("below") << 0xB0A0 << -1;
    }
    void sectionOfCode()
    {
        QFETCH(int, code);
        QFETCH(int, section);
        QCOMPARE(PinyinTable::sectionOfCode(code), section);
    }

    void loadFailures()
    {
        QTemporaryDir empty;
        PinyinTable t;
        // With no files at all, both loads fail, and later queries return empty results and a
        // count of 0.
        QVERIFY(!t.LoadReadingTable(empty.path()));
        QVERIFY(!t.LoadPinyinTable(empty.path()));
        QCOMPARE(t.DefaultReading(u"好"), QString());
        QCOMPARE(t.entryCount(), 0);
        QVERIFY(!t.IsSyllable(u"hǎo", false));

        QTemporaryDir shortTable;
        // One section fewer than kSectionCount is enough to make the load fail, and the whole
        // table is then left empty.
        QVERIFY(writeFixture(shortTable.path(), PinyinTable::kSectionCount - 1));
        QVERIFY(!t.LoadReadingTable(shortTable.path()));
        QCOMPARE(t.wholeReadingTable(), QStringView());

        // A failed reload leaves nothing of the previous tables behind.
        QVERIFY(t.LoadReadingTable(m_dir.path()));
        QVERIFY(!t.LoadReadingTable(empty.path()));
        QCOMPARE(t.DefaultReading(u"好"), QString());
    }

    // The generated tables, when set-up has made them.
    void realTables()
    {
        PinyinTable t;
        // The checks below need the full generated data, so the test is skipped when the tables
        // folder is absent.
        if (!QFileInfo::exists(PinyinTable::tablesFolder(realProgramDir())))
            QSKIP("no generated tables in the program folder (scripts/data.sh makes them)");
        QVERIFY(t.LoadReadingTable(realProgramDir()));
        QVERIFY(t.LoadPinyinTable(realProgramDir()));

        QCOMPARE(t.DefaultReading(u"好"), u"hǎo"_s);
        QCOMPARE(t.DefaultReading(u"行"), u"xíng"_s);
        QCOMPARE(t.DefaultReading(u"a"), u"A"_s);
        QCOMPARE(t.DefaultReading(u"5"), u"wǔ"_s);
        QCOMPARE(t.DefaultReading(u"，"), QString());
        QCOMPARE(t.DefaultReading(u"＋"), u"jiā"_s);
        QCOMPARE(t.DefaultReading(u"吗"), u"mɑ"_s);
        QCOMPARE(t.AllReadings(u"好"), (QStringList {u"hǎo"_s, u"hào"_s}));
        QVERIFY(t.IsSyllable(u"好", true));
        QVERIFY(t.IsSyllable(u"lǜ", false));
        QVERIFY(t.entryCount() >= 1299);

        // Entries in order, each reading spellable in the code page and listed once.
        QSet<QString> seen;
        // Each reading must be encodable in the code page, appear only once, and sort strictly
        // after the previous reading by TableBuilder::readingLess. seen collects the readings for
        // the set comparison below.
        for (int i = 0; i < t.entryCount(); ++i) {
            const QString &r = t.entry(i).reading;
            QVERIFY2(Gbk::canEncode(r), qPrintable(r));
            QVERIFY2(!seen.contains(r), qPrintable(r));
            seen.insert(r);
            if (i > 0)
                QVERIFY2(TableBuilder::readingLess(t.entry(i - 1).reading, r), qPrintable(r));
        }
        // Compared as sets, syllables() must equal the entry readings exactly, with order and
        // duplicates ignored.
        QCOMPARE(QSet<QString>(t.syllables().begin(), t.syllables().end()), seen);

        // Every GB2312 character: a default reading that has an entry, and among its readings.
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            // Byte pairs that decode to the replacement character are skipped, so only pairs that
            // map to a character are checked.
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char bytes[2] = {char(lead), char(trail)};
                const QString ch = Gbk::decode(QByteArrayView(bytes, 2));
                if (ch[0] == QChar::ReplacementCharacter)
                    continue;
                const QString reading = t.DefaultReading(ch);
                // The default reading must be the reading of some entry, and it must also be among
                // the readings AllReadings returns.
                QVERIFY2(seen.contains(reading), qPrintable(ch));
                QVERIFY2(t.AllReadings(ch).contains(reading), qPrintable(ch));
            }
        }
    }

    // The index gives what the plain search gives, for every code page character and every
    // character of the table (rare ones outside the code page included).
    void indexAnswersAsThePlainSearch_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("fixture") << false;
        QTest::newRow("generated") << true;
    }
    void indexAnswersAsThePlainSearch()
    {
        QFETCH(bool, real);
        PinyinTable generated;
        if (real) {
            if (!generated.LoadReadingTable(realProgramDir())
                || !generated.LoadPinyinTable(realProgramDir()))
                QSKIP("no generated tables in the program folder");
        }
        const PinyinTable &t = real ? generated : m_tables;
        QSet<QString> probes;
        // Each ASCII code from 0x20 up, and each two-byte code up to 0xFEFE, is decoded. Single
        // codes from 0x80 to 0xFF are skipped.
        for (int code = 0x20; code <= 0xFEFE; ++code) {
            QByteArray bytes;
            if (code >= 0x100) {
                const char pair[2] = {char(code >> 8), char(code & 0xFF)};
                bytes = QByteArray(pair, 2);
            } else if (code < 0x80) {
                bytes = QByteArray(1, char(code));
            } else {
                continue;
            }
            const QString ch = Gbk::decode(bytes);
            // A pair whose first byte is not a lead byte decodes to two characters, and the size
            // check drops it.
            if (ch.size() == 1 && ch[0] != QChar::ReplacementCharacter)
                probes.insert(ch);
        }
        // The table's own characters are added too, including rare ones outside the code page, so
        // every character the index holds is probed.
        for (QStringView ch : Gbk::characters(t.wholeReadingTable()))
            probes.insert(ch.toString());
        int checked = 0;
        for (const QString &ch : std::as_const(probes)) {
            QCOMPARE(t.DefaultReading(ch), referenceReading(t, ch));
            QCOMPARE(t.AllReadings(ch), referenceReadings(t, ch));
            ++checked;
        }
        // At least 20000 distinct probes must be compared, so a probe set that came out nearly
        // empty fails here.
        QVERIFY(checked > 20000);
    }
};

QTEST_GUILESS_MAIN(TestPinyinTable)
#include "tst_pinyintable.moc"
