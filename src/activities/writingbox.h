#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTransform>

// The picture the writing box shows and reads back: 241 × 241 pixels addressed in 400 × 400
// units, with the dotted centre cross, the grey template and the child's ink. Nothing on it is
// smoothed, so that every template pixel is exactly the template grey and every ink pixel exactly
// the pen colour: the score reads colours back pixel by pixel.
class WritingBox
{
public:
    static constexpr int kPixels = 241;
    static constexpr int kUnits = 400;
    static constexpr int kPenWidth = 12; // pixels
    static constexpr QRgb kCrossColour = 0xFF008080;
    static constexpr QRgb kTemplateColour = 0xFFCCCCCC;
    static constexpr QRgb kPaperColour = 0xFFFFFFFF;
    // The template is printed at 180 pt, which is 240 pixels at 96 dots per inch.
    static constexpr int kTemplatePoints = 180;
    static constexpr int kTemplatePixels = 240;
    // The sample grid: every 20 from 0 to 400, read as pixel positions, so only the points up to
    // 240 lie in the box.
    static constexpr int kSampleStep = 20;
    static constexpr int kSampleEnd = 400;
    static constexpr int kSamplesPerLine = kSampleEnd / kSampleStep + 1; // 21

    WritingBox();

    const QImage &image() const { return m_image; }

    // Units to pixels and back; a pointer position becomes whole units, rounded.
    static QPointF toPixels(QPointF units);
    static QPoint toUnits(QPointF pixels);

    // Paper only.
    void clear();
    // The dotted centre cross, 1 pixel wide: (200, 0)–(200, 400) and (0, 200)–(400, 200).
    void drawCross();
    // The character in the template grey, its em square filling the box from the top left.
    void printTemplate(const QString &character, const QFont &font);
    // A line of ink, kPenWidth pixels wide with round ends, between two points in units.
    void drawLine(QPoint fromUnits, QPoint toUnits, QColor colour);
    // A stroke of the stroke check's hint: a line along the points (units), in any colour.
    void drawHint(const QPolygonF &units, QColor colour, int widthPixels);
    // Puts back an earlier picture (the stroke check wipes a wrong stroke this way).
    void restore(const QImage &image) { m_image = image; }

    // A sample of the box: for x = 0, 20, … 400 and within each x for y = 0, 20, … 400, "1" where
    // the pixel at (x, y) has the colour, else "0"; 441 digits, of which only the 169 points up to
    // pixel 240 can be "1".
    QString sample(QRgb colour) const;

    // Where the em square of the template lies, in pixels: the stroke data's 1024 box maps onto it.
    static QRectF templateSquare();
    // The stroke data's coordinates (1024 box, y up, top at 900) to units of the box.
    static QTransform strokeDataToUnits();

private:
    QImage m_image;
};
