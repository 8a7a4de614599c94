/*
 * Tests ReadingPage, which lays a lesson's text out in pages of cells, colours each cell by the
 * familiar and new sets, gives readings by context, walks a highlight through the cells and moves
 * characters between sets. Every test builds a page over the tables shared from the rig and a
 * fresh CharacterRecords, then calls setText and layOut(offset) before it reads cells, ticks or
 * toggles. The rows give the expected values, and offsets are counted in characters from the
 * lesson's start.
 */
#include "activities/readingpage.h"
#include "readingrig.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets ReadingPage::After serve as a QTest data column, as the ticks rows need.
Q_DECLARE_METATYPE(ReadingPage::After)

namespace {

// Joins the readings of cells from to from + count − 1 with single spaces; a cell without a
// reading leaves two spaces together, as in "A rén B  rén".
QString readingsOf(const ReadingPage &page, int from, int count)
{
    QStringList out;
    for (int k = from; k < from + count; ++k)
        out.append(page.cell(k).reading);
    return out.join(u' ');
}

} // namespace

// The tables are loaded once for the whole run and read by every test.
class TestReadingPage : public QObject
{
    Q_OBJECT

    ReadingTables m_tables;

private Q_SLOTS:
    // A failed load fails here, and QTest then skips the tests that would read the tables.
    void initTestCase() { QVERIFY(m_tables.ok); }

    // The rows assume 105 cells a page: 106 characters need two pages, and the second holds one
    // cell, so its last text cell is 0. 5775 is 55 × 105, so offset 5670 = 54 × 105 opens the 55th
    // and last page, which is full.
    void pages_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<int>("lastTextCell");
        QTest::addColumn<bool>("firstPage");
        QTest::addColumn<bool>("lastPage");
        QTest::newRow("one character") << 1 << 0 << u"1/1"_s << 0 << true << true;
        QTest::newRow("one full page") << 105 << 0 << u"1/1"_s << 104 << true << true;
        QTest::newRow("106, first page") << 106 << 0 << u"1/2"_s << 104 << true << false;
        QTest::newRow("106, second page") << 106 << 105 << u"2/2"_s << 0 << false << true;
        QTest::newRow("5775, page 55") << 5775 << 5670 << u"55/55"_s << 104 << false << true;
    }
    void pages()
    {
        QFETCH(int, length);
        QFETCH(int, offset);
        CharacterRecords records;
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(ReadingTables::textOfLength(length));
        page.layOut(offset);
        QTEST(page.pageIndicator(), "indicator");
        QTEST(page.lastTextCell(), "lastTextCell");
        QTEST(page.onFirstPage(), "firstPage");
        QTEST(page.onLastPage(), "lastPage");
        // Beyond the lesson the cells stay empty.
        const int last = page.lastTextCell();
        // A full page has no cell past its last text cell, so the check runs only on a shorter
        // page.
        if (last < ReadingPage::kCells - 1) {
            QVERIFY(page.cell(last + 1).character.isEmpty());
            QVERIFY(page.cell(last + 1).reading.isEmpty());
        }
    }

    // Classifying colours the page by the sets and fills the new set; punctuation stays plain.
    void layoutClassifies()
    {
        // 月 is familiar and 明 is in neither set, so layOut puts 明 into the new set once, though it
        // occurs twice.
        CharacterRecords records;
        records.setSets(u"月"_s, QString());
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(u"明月，明"_s);
        page.layOut(0);
        QCOMPARE(page.cell(0).look, ReadingPage::Look::New);
        QCOMPARE(page.cell(1).look, ReadingPage::Look::Familiar);
        QCOMPARE(page.cell(2).look, ReadingPage::Look::Plain);
        QCOMPARE(page.cell(2).reading, QString());
        QCOMPARE(page.cell(3).look, ReadingPage::Look::New);
        QCOMPARE(records.newCharacters(), u"明"_s);
    }

    // Readings by context: the window is the lesson's, not the page's, so a page's first
    // characters see the end of the page before.
    void readings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("readings");
        // With 104 filler characters the row's first added character is the last cell of page one,
        // and offset 105 starts page two on the next one.
        const QString filler = ReadingTables::textOfLength(104);
        QTest::newRow("行 at the start") << u"行不"_s << 0 << 0 << u"xíng bù"_s;
        QTest::newRow("银行") << u"银行"_s << 0 << 0 << u"yín háng"_s;
        QTest::newRow("measure word") << u"三只羊"_s << 0 << 0 << u"sān zhī yáng"_s;
        // 行 opens page two yet reads háng, because 银 ends page one; 只 reads zhǐ here.
        QTest::newRow("second page sees the first")
            << QString(filler + u"银行只羊"_s) << 105 << 0 << u"háng zhǐ yáng"_s;
        // 三 ends page one, and 只 still reads zhī as a measure word after it.
        QTest::newRow("numeral across the page edge")
            << QString(filler + u"三只羊"_s) << 105 << 0 << u"zhī yáng"_s;
        QTest::newRow("letters read by their capitals")
            << u"a人B,人"_s << 0 << 0 << u"A rén B  rén"_s;
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, from);
        QFETCH(QString, readings);
        CharacterRecords records;
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(text);
        page.layOut(offset);
        // Covers every text cell from the given one through the last.
        const int count = page.lastTextCell() - from + 1;
        QCOMPARE(readingsOf(page, from, count), readings);
    }

    // The walk over a lesson: what each tick decides, by page length and options.
    void ticks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("turnPages");
        // Earlier ticks run with the same options, so the row's tick sees the walk already that
        // far along.
        QTest::addColumn<int>("ticks"); // ticks before the one looked at
        QTest::addColumn<ReadingPage::After>("after");
        QTest::addColumn<int>("current"); // p after the tick
        using A = ReadingPage::After;
        QTest::newRow("first of 105") << 105 << 0 << true << 0 << A::Next << 1;
        QTest::newRow("last of 105 ends the lesson")
            << 105 << 0 << true << 104 << A::LessonEnd << 104;
        QTest::newRow("106: cell 104 turns the page")
            << 106 << 0 << true << 104 << A::TurnPage << 104;
        // Without turning, the tick on cell 104 reports the page end and moves current past the
        // page to 105; the row after expects the next tick to idle with current back at 0.
        QTest::newRow("106 without turning: page end")
            << 106 << 0 << false << 104 << A::PageEnd << 105;
        QTest::newRow("after the page end: idle") << 106 << 0 << false << 105 << A::Idle << 0;
        QTest::newRow("106, page 2: its one character ends it")
            << 106 << 105 << true << 0 << A::LessonEnd << 0;
        QTest::newRow("one character") << 1 << 0 << true << 0 << A::LessonEnd << 0;
    }
    void ticks()
    {
        QFETCH(int, length);
        QFETCH(int, offset);
        QFETCH(bool, turnPages);
        QFETCH(int, ticks);
        CharacterRecords records;
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(ReadingTables::textOfLength(length));
        page.layOut(offset);
        for (int i = 0; i < ticks; ++i)
            page.tick(true, turnPages);
        const ReadingPage::Tick t = page.tick(true, turnPages);
        QTEST(t.after, "after");
        QTEST(page.current(), "current");
        // A negative cell means the tick highlighted nothing, so the cell checks are skipped.
        if (t.cell >= 0) {
            QCOMPARE(page.cell(t.cell).look, ReadingPage::Look::Current);
            QCOMPARE(t.reading, page.cell(t.cell).reading);
            // The cell before the highlight is already marked as read.
            if (t.cell > 0)
                QCOMPARE(page.cell(t.cell - 1).look, ReadingPage::Look::Read);
        }
    }

    // "对读": every cell without pinyin swaps the voice, only when ticked.
    void alternation()
    {
        CharacterRecords records;
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(m_tables.poem());
        page.layOut(0);
        QString switches;
        for (int i = 0; i < 12; ++i)
            switches += page.tick(true, true).switchVoice ? u'1' : u'0';
        // Of the poem's first twelve cells, only the ticks on the sixth and twelfth ask for a
        // voice switch.
        QCOMPARE(switches, u"000001000001"_s);
        // Lays the page out again before a second walk; with the first argument false, the same
        // cells ask for no switch.
        page.layOut(0);
        for (int i = 0; i < 6; ++i)
            QVERIFY(!page.tick(false, true).switchVoice);
    }

    void toggle_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("familiar"); // sets after the double click
        QTest::addColumn<QString>("newSet");
        QTest::addColumn<ReadingPage::Look>("look");
        using L = ReadingPage::Look;
        // 床前明 with 前 familiar: 床 and 明 new.
        QTest::newRow("new to familiar") << 0 << 0 << u"前床"_s << u"明"_s << L::Familiar;
        // 前 goes from the familiar set to the end of the new set, which layOut had already filled
        // with 床 and 明.
        QTest::newRow("familiar to new") << 0 << 1 << QString() << u"床明前"_s << L::New;
        // One tick makes cell 0 current, and two make it read; either way the toggle changes
        // neither the sets nor the look.
        QTest::newRow("highlighted stays") << 1 << 0 << u"前"_s << u"床明"_s << L::Current;
        QTest::newRow("read stays") << 2 << 0 << u"前"_s << u"床明"_s << L::Read;
        QTest::newRow("punctuation stays") << 0 << 3 << u"前"_s << u"床明"_s << L::Plain;
    }
    void toggle()
    {
        QFETCH(int, ticks);
        QFETCH(int, cell);
        CharacterRecords records;
        records.setSets(u"前"_s, QString());
        ReadingPage page(m_tables.table, m_tables.words, records, m_tables.lookup);
        page.setText(u"床前明，"_s);
        page.layOut(0);
        for (int i = 0; i < ticks; ++i)
            page.tick(false, true);
        page.toggle(cell);
        QTEST(records.familiar(), "familiar");
        QTEST(records.newCharacters(), "newSet");
        QTEST(page.cell(cell).look, "look");
    }

    void jumpPage_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("page"); // 0: not a page
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("first") << u"1"_s << 1;
        QTest::newRow("last") << u"55"_s << 55;
        QTest::newRow("above the count") << u"56"_s << 0;
        QTest::newRow("leading zeros") << u"007"_s << 7;
        QTest::newRow("a letter") << u"1a"_s << 0;
        QTest::newRow("a sign") << u"-1"_s << 0;
        QTest::newRow("a space") << u" 2"_s << 0;
        QTest::newRow("full-width digit") << u"２"_s << 0;
        QTest::newRow("huge") << u"99999999999999999999"_s << 0;
    }
    void jumpPage()
    {
        QFETCH(QString, input);
        QFETCH(int, page);
        // An empty optional means no page, mapped to 0; only plain ASCII digits naming 1 to the
        // count pass, leading zeros allowed, and a number too large to hold is refused.
        QCOMPARE(ReadingPage::jumpPage(input, 55).value_or(0), page);
    }

    void titlesAndSpeeds()
    {
        QCOMPARE(ReadingPage::shortTitle(u"静夜思"_s), u"静夜思"_s);
        QCOMPARE(ReadingPage::shortTitle(u"一二三四五六七八"_s), u"一二三四五六七八"_s);
        // Titles longer than eight characters keep eight and end in an ellipsis.
        QCOMPARE(ReadingPage::shortTitle(u"一二三四五六七八九"_s), u"一二三四五六七八…"_s);
        // The pairs fit the setting minus one, held within 1 to 15: 0 gives 1, 5 gives 4 and 30
        // gives 15.
        const QList<std::pair<int, int>> speeds
            = {{0, 1}, {1, 1}, {2, 1}, {5, 4}, {16, 15}, {30, 15}};
        for (const auto &[setting, speed] : speeds)
            QCOMPARE(ReadingPage::speedFromSetting(setting), speed);
    }
};

// Runs the tests under a QCoreApplication, since no widget is shown.
QTEST_GUILESS_MAIN(TestReadingPage)
#include "tst_readingpage.moc"
