#include "activities/writingbox.h"
#include "activities/writingscore.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A template of ten sample points: a grey bar along the row at pixel 120, from pixel 20 to 200.
QImage barTemplate()
{
    QImage image(WritingBox::kPixels, WritingBox::kPixels, QImage::Format_RGB32);
    image.fill(WritingBox::kPaperColour);
    QPainter p(&image);
    p.fillRect(QRect(14, 112, 193, 17), QColor::fromRgb(WritingBox::kTemplateColour));
    return image;
}

// A dot of ink on the sample point at these pixels, as a short stroke of the pen.
void dot(WritingBox &box, QPoint pixels, QColor colour)
{
    const QPoint at = WritingBox::toUnits(pixels);
    box.drawLine(at, at + QPoint(1, 0), colour);
}

} // namespace

class TestWritingScore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The samples read the box at pixels 0, 20, … 400, x outer, y inner: 441 digits.
    void sampleOrder()
    {
        WritingBox box;
        box.restore(barTemplate());
        const QString sample = box.sample(WritingBox::kTemplateColour);
        QCOMPARE(sample.size(), 441);
        QCOMPARE(sample.count(u'1'), 10);
        for (int x = 20; x <= 200; x += 20)
            QCOMPARE(sample.at(x / 20 * 21 + 120 / 20), u'1');
    }

    // The scoring rule on synthetic ink over the ten-point bar: covered points add, bare template
    // points and stray ink take away; the score is kept within 0 … 100 and passes above 0.
    void score_data()
    {
        QTest::addColumn<int>("covered"); // bar points inked in black
        QTest::addColumn<int>("recoloured"); // the next bar points inked after a change to red
        QTest::addColumn<int>("stray"); // ink points off the template
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("passed");
        QTest::newRow("all template points covered") << 10 << 0 << 0 << 100 << true;
        QTest::newRow("all covered, two strays") << 10 << 0 << 2 << 80 << true;
        QTest::newRow("ink only outside") << 0 << 0 << 3 << 0 << false;
        QTest::newRow("exactly half: tally 0") << 5 << 0 << 0 << 0 << false;
        QTest::newRow("more than half") << 6 << 0 << 0 << 20 << true;
        QTest::newRow("earlier ink in an old pen colour") << 6 << 4 << 0 << 0 << false;
        QTest::newRow("nothing written") << 0 << 0 << 0 << 0 << false;
    }
    void score()
    {
        QFETCH(int, covered);
        QFETCH(int, recoloured);
        QFETCH(int, stray);
        QFETCH(int, score);
        QFETCH(bool, passed);
        WritingBox box;
        box.restore(barTemplate());
        const QString templateSample = box.sample(WritingBox::kTemplateColour);
        QColor pen(Qt::black);
        for (int i = 0; i < covered; ++i)
            dot(box, {20 + 20 * i, 120}, pen);
        if (recoloured > 0)
            pen = Qt::red;
        for (int i = covered; i < covered + recoloured; ++i)
            dot(box, {20 + 20 * i, 120}, pen);
        for (int i = 0; i < stray; ++i)
            dot(box, {40 + 40 * i, 200}, pen);

        const auto result = WritingScore::of(templateSample, box.sample(pen.rgb()));
        QVERIFY(result);
        QCOMPARE(result->templatePoints, 10);
        QCOMPARE(result->score, score);
        QCOMPARE(result->passed(), passed);
        QCOMPARE(result->text(),
                 QString::number(score) + (passed ? u"分,过关了!"_s : u"分,没过关!"_s));
    }

    void fractionDroppedAndBlankTemplate()
    {
        // Three template points, two covered: 100 × 1 ÷ 3 gives 33.
        QCOMPARE(WritingScore::of(u"1011", u"1010")->score, 33);
        // A template without points (a blank character) gives no score at all.
        QVERIFY(!WritingScore::of(u"0000", u"0110"));
    }

    // The real template: the character in the template font, grey and nothing but grey, with the
    // dotted cross under it, and enough sample points on it to score a tracing.
    void printedTemplate_data()
    {
        QTest::addColumn<QString>("font");
        QTest::newRow("楷体") << u"楷体_GB2312"_s;
        QTest::newRow("宋体") << u"宋体"_s;
        QTest::newRow("黑体") << u"黑体"_s;
    }
    void printedTemplate()
    {
        QFETCH(QString, font);
        WritingBox box;
        box.drawCross();
        box.printTemplate(u"田"_s, QFont(font));
        const QString sample = box.sample(WritingBox::kTemplateColour);
        QVERIFY2(sample.count(u'1') >= 12, qPrintable(QString::number(sample.count(u'1'))));
        // Unsmoothed: every pixel is paper, cross or template grey.
        QSet<QRgb> colours;
        for (int y = 0; y < WritingBox::kPixels; ++y)
            for (int x = 0; x < WritingBox::kPixels; ++x)
                colours.insert(box.image().pixel(x, y) | 0xFF000000);
        QCOMPARE(colours,
                 (QSet<QRgb> {WritingBox::kPaperColour, WritingBox::kCrossColour,
                              WritingBox::kTemplateColour}));
        // The whole character lies in the box: its outer frame leaves paper at the edges.
        QCOMPARE(box.image().pixel(0, 0) | 0xFF000000, WritingBox::kPaperColour);
        QCOMPARE(box.image().pixel(240, 240) | 0xFF000000, WritingBox::kPaperColour);
    }
};

QTEST_MAIN(TestWritingScore)
#include "tst_writingscore.moc"
