/*
 * Tests handwriting checks in three parts. StrokeCheck::matches compares one written stroke,
 * sampled the way pen() imitates mouse input, with a reference median in box units. A StrokeCheck
 * object takes a character's medians and accepts strokes only in their listed order, answering
 * Right, Wrong or Extra until restart(). WritingBox's transform from stroke-data coordinates is
 * checked against the template's pixel square at two opposite corners.
 */
#include "activities/strokecheck.h"
#include "activities/writingbox.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A stroke as the mouse gives it: the corners joined by points every 8 units.
QPolygonF pen(const QList<QPointF> &corners)
{
    // Each segment adds its points after its start, so joined segments share one point: the
    // 280-unit horizontal stroke gives 35 steps of exactly 8 units.
    QPolygonF points {corners.first()};
    for (qsizetype i = 1; i < corners.size(); ++i) {
        const QPointF from = corners[i - 1];
        const QPointF to = corners[i];
        // A segment shorter than 8 units still gets one step, its end point.
        const int steps = qMax(1, int(QLineF(from, to).length() / 8));
        for (int s = 1; s <= steps; ++s)
            points.append(from + (to - from) * (double(s) / steps));
    }
    return points;
}

// 十 in box units: the horizontal stroke, then the vertical one.
const QPolygonF kHorizontal({QPointF(60, 200), QPointF(340, 200)});
const QPolygonF kVertical({QPointF(200, 40), QPointF(200, 370)});
// About 43 units long; the data rows feed it written from its end back to its start.
const QPolygonF kDot({QPointF(190, 100), QPointF(215, 135)});

} // namespace

class TestStrokeCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QPolygonF>("median");
        QTest::addColumn<QPolygonF>("written");
        QTest::addColumn<bool>("right");
        QTest::newRow("traced") << kHorizontal << pen({{60, 200}, {340, 200}}) << true;
        // Starts 30 units in and 25 below the line and bends up to 15 above it, and is still
        // expected to match.
        QTest::newRow("a little off, as a child writes")
            << kHorizontal << pen({{90, 225}, {210, 185}, {310, 215}}) << true;
        QTest::newRow("backwards") << kHorizontal << pen({{340, 200}, {60, 200}}) << false;
        // Starts 100 units along the median; the row expects this to be rejected.
        QTest::newRow("starts far from the start")
            << kHorizontal << pen({{160, 200}, {340, 200}}) << false;
        // Ends 110 units before the median's end at 340.
        QTest::newRow("stops short of the end")
            << kHorizontal << pen({{60, 200}, {230, 200}}) << false;
        // Both ends sit on the median's ends, but the path dips 120 units below it in between.
        QTest::newRow("ends right but wanders off")
            << kHorizontal << pen({{60, 200}, {120, 320}, {280, 320}, {340, 200}}) << false;
        QTest::newRow("another stroke") << kHorizontal << pen({{200, 40}, {200, 370}}) << false;
        QTest::newRow("a dot either way") << kDot << pen({{212, 130}, {192, 104}}) << true;
        // An empty polygon has no points at all and must give false, not a match.
        QTest::newRow("a click is no stroke") << kHorizontal << QPolygonF() << false;
    }
    void matches()
    {
        QFETCH(QPolygonF, median);
        QFETCH(QPolygonF, written);
        QFETCH(bool, right);
        QCOMPARE(StrokeCheck::matches(written, median), right);
    }

    // The strokes are checked in writing order; a wrong one does not move on.
    void order()
    {
        StrokeCheck check;
        QVERIFY(!check.hasStrokes());
        check.setMedians({kHorizontal, kVertical});
        // A wrong stroke does not move next() on: the horizontal stroke, first in the list, is
        // still the one wanted.
        QCOMPARE(check.check(pen({{200, 40}, {200, 370}})), StrokeCheck::Verdict::Wrong);
        QCOMPARE(check.next(), 0);
        QCOMPARE(check.check(pen({{60, 200}, {340, 200}})), StrokeCheck::Verdict::Right);
        QVERIFY(!check.complete());
        QCOMPARE(check.check(pen({{200, 40}, {200, 370}})), StrokeCheck::Verdict::Right);
        QVERIFY(check.complete());
        // Once complete() holds, any further stroke is Extra, even one that matches the first
        // median.
        QCOMPARE(check.check(pen({{60, 200}, {340, 200}})), StrokeCheck::Verdict::Extra);
        check.restart();
        QCOMPARE(check.next(), 0);
    }

    // The stroke data's box (1024, y up, top at 900) lands on the template's em square.
    void strokeDataLandsOnTheTemplate()
    {
        // (0, 900) is the top-left of the 1024-unit box, whose y runs upward, and (1024, -124) is
        // its bottom-right, 1024 below. The first must map to the unit origin, and the second,
        // through toPixels, to kTemplatePixels on both axes.
        const QTransform t = WritingBox::strokeDataToUnits();
        const QPointF topLeft = t.map(QPointF(0, 900));
        const QPointF bottomRight = t.map(QPointF(1024, -124));
        QCOMPARE(topLeft, QPointF(0, 0));
        const QPointF corner = WritingBox::toPixels(bottomRight);
        QVERIFY(qAbs(corner.x() - WritingBox::kTemplatePixels) < 1e-9);
        QVERIFY(qAbs(corner.y() - WritingBox::kTemplatePixels) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestStrokeCheck)
#include "tst_strokecheck.moc"
