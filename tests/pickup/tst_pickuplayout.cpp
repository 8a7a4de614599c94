/*
 * Checks three static helpers of PickupLayout, each with a table of data rows. popupTopLeft places
 * a popup near the cursor on one screen. characterAt picks one character out of a sentence.
 * readingsLine turns a character's readings, looked up in the table PinyinFixture loads, into one
 * line of text. The helpers keep no state between calls, so each row stands alone.
 */
#include "pickup/pickuplayout.h"
#include "pinyinfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_PickupLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void characterAt_data();
    void characterAt();
    void readingsLine_data();
    void readingsLine();
};

// The expected corners agree with a popup 324 wide and 100 high, set 10 pixels right of and below
// the cursor. It flips to the other side of the cursor when cursor plus size passes the screen
// edge. For example, 700+324=1024 still fits, but 701+324=1025 does not, so the corner becomes
// 701-324-10=367.
void tst_PickupLayout::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("topLeft");
    const QRect s(0, 0, 1024, 768);
    QTest::newRow("room on both sides") << s << QPoint(100, 100) << QPoint(110, 110);
    QTest::newRow("exactly fits right") << s << QPoint(700, 100) << QPoint(710, 110);
    // This is the first row that flips horizontally.
    QTest::newRow("one pixel too far right") << s << QPoint(701, 100) << QPoint(367, 110);
    QTest::newRow("exactly fits below") << s << QPoint(100, 668) << QPoint(110, 678);
    // 669+100=769 passes 768, so the popup goes above the cursor: 669-100-10=559.
    QTest::newRow("one pixel too low") << s << QPoint(100, 669) << QPoint(110, 559);
    QTest::newRow("bottom right corner") << s << QPoint(1023, 767) << QPoint(689, 657);
    QTest::newRow("top left corner") << s << QPoint(0, 0) << QPoint(10, 10);
    // A second screen to the right: its own edges count.
    QTest::newRow("second screen, left part")
        << QRect(1024, 0, 800, 600) << QPoint(1100, 50) << QPoint(1110, 60);
    // The edge here is 1024+800=1824, not the first screen's 1024. So 1800 flips to 1466, and
    // 550+100 passes 600, so it flips to 440.
    QTest::newRow("second screen, right edge")
        << QRect(1024, 0, 800, 600) << QPoint(1800, 550) << QPoint(1466, 440);
}

void tst_PickupLayout::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, topLeft);
    QCOMPARE(PickupLayout::popupTopLeft(cursor, screen), topLeft);
}

// The location counts whole characters, not UTF-16 units. A location outside the text, including a
// negative one, gives a null QString rather than an error.
void tst_PickupLayout::characterAt_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("loc");
    QTest::addColumn<QString>("character");
    QTest::newRow("first") << u"我和你"_s << 0 << u"我"_s;
    QTest::newRow("middle") << u"我和你"_s << 1 << u"和"_s;
    QTest::newRow("last") << u"我和你"_s << 2 << u"你"_s;
    QTest::newRow("beyond the text") << u"我和你"_s << 3 << QString();
    QTest::newRow("negative") << u"我和你"_s << -1 << QString();
    QTest::newRow("empty text") << QString() << 0 << QString();
    QTest::newRow("Latin") << u"abc"_s << 1 << u"b"_s;
    // U+20000 (a rare character outside the BMP) is one character of two UTF-16 units.
    QTest::newRow("surrogate pair") << u"学\U00020000字"_s << 1 << u"\U00020000"_s;
}

void tst_PickupLayout::characterAt()
{
    QFETCH(QString, sentence);
    QFETCH(int, loc);
    QFETCH(QString, character);
    QCOMPARE(PickupLayout::characterAt(sentence, loc), character);
}

// Every reading gets a leading space and they keep the table's order, not alphabetical order. A
// character with no readings, or no character at all, gives a null QString.
void tst_PickupLayout::readingsLine_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("line");
    QTest::newRow("five readings in table order") << u"和"_s << u" hè hé hú huó huò"_s;
    QTest::newRow("two readings") << u"的"_s << u" de dì"_s;
    QTest::newRow("one reading") << u"学"_s << u" xué"_s;
    QTest::newRow("not in the table") << u"a"_s << QString();
    QTest::newRow("punctuation") << u"。"_s << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_PickupLayout::readingsLine()
{
    QFETCH(QString, character);
    QFETCH(QString, line);
    // Each row loads its own table, and the check stops the row before the lookup if loading
    // failed.
    PinyinFixture fixture;
    QVERIFY(fixture.loaded);
    QCOMPARE(PickupLayout::readingsLine(fixture.table.AllReadings(character)), line);
}

QTEST_GUILESS_MAIN(tst_PickupLayout)
#include "tst_pickuplayout.moc"
