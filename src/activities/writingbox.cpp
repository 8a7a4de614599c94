/*
 * Keeps one RGB32 image of the box and draws on it with QPainter, turning units into pixels with
 * one scale factor. clear, drawCross and printTemplate build the background, drawLine adds ink,
 * and sample reads colours back as a string of digits for the score. Cross, template and ink are
 * drawn with every render hint off so that their pixels hold exact colours; only the hint is
 * smoothed. strokeDataToUnits puts the stroke data into the same units as the template's em
 * square.
 */
#include "activities/writingbox.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// 241 / 400 = 0.6025 pixels per unit.
constexpr double kPixelsPerUnit = double(WritingBox::kPixels) / WritingBox::kUnits;
// The stroke data puts the top of the em square at 900 and the baseline at 0 of a 1024 box.
constexpr double kDataBox = 1024.0;
constexpr double kDataTop = 900.0;

// An empty set of hints switches antialiasing and every other smoothing off.
QPainter::RenderHints noSmoothing()
{
    return {};
}

} // namespace

WritingBox::WritingBox() : m_image(kPixels, kPixels, QImage::Format_RGB32)
{
    clear();
}

QPointF WritingBox::toPixels(QPointF units)
{
    return units * kPixelsPerUnit;
}

QPoint WritingBox::toUnits(QPointF pixels)
{
    // Pixel 120 gives 120 / 0.6025 ≈ 199.2, rounded to unit 199.
    return {int(std::lround(pixels.x() / kPixelsPerUnit)),
            int(std::lround(pixels.y() / kPixelsPerUnit))};
}

void WritingBox::clear()
{
    m_image.fill(kPaperColour);
}

void WritingBox::drawCross()
{
    QPainter p(&m_image);
    p.setRenderHints(noSmoothing());
    QPen pen(QColor::fromRgb(kCrossColour), 0, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    // Unit 200 is pixel 120.5, which lround takes away from zero to pixel 121.
    const int centre = int(std::lround(toPixels({kUnits / 2.0, 0}).x()));
    p.drawLine(centre, 0, centre, kPixels - 1);
    p.drawLine(0, centre, kPixels - 1, centre);
}

QRectF WritingBox::templateSquare()
{
    return {0, 0, double(kTemplatePixels), double(kTemplatePixels)};
}

void WritingBox::printTemplate(const QString &character, const QFont &font)
{
    if (character.isEmpty())
        return;
    QFont f = font;
    f.setPixelSize(kTemplatePixels);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    QPainter p(&m_image);
    p.setRenderHints(noSmoothing());
    p.setPen(QColor::fromRgb(kTemplateColour));
    p.setFont(f);
    // The baseline where the stroke data has it, so that the drawn character and the strokes of
    // its animation lie on one another whatever ascent the font reports.
    const double baseline = kDataTop / kDataBox * kTemplatePixels;
    p.drawText(QPointF(0, baseline), character);
}

void WritingBox::drawLine(QPoint fromUnits, QPoint toUnits, QColor colour)
{
    QPainter p(&m_image);
    p.setRenderHints(noSmoothing());
    p.setPen(QPen(colour, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(toPixels(fromUnits), toPixels(toUnits));
}

void WritingBox::drawHint(const QPolygonF &units, QColor colour, int widthPixels)
{
    QPainter p(&m_image);
    // Unlike the ink, the hint is antialiased, so its edge pixels blend with what lies under them.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, widthPixels, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF pixels;
    for (const QPointF &point : units)
        pixels.append(toPixels(point));
    p.drawPolyline(pixels);
}

QString WritingBox::sample(QRgb colour) const
{
    QString digits;
    digits.reserve(kSamplesPerLine * kSamplesPerLine);
    // x is the outer loop, so the digits run down one column of points before the next column
    // starts.
    for (int x = 0; x <= kSampleEnd; x += kSampleStep) {
        for (int y = 0; y <= kSampleEnd; y += kSampleStep) {
            const bool inside = x < kPixels && y < kPixels;
            // Both sides are forced opaque, so only red, green and blue are compared.
            const bool hit = inside && (m_image.pixel(x, y) | 0xFF000000) == (colour | 0xFF000000);
            digits.append(hit ? u'1' : u'0');
        }
    }
    return digits;
}

QTransform WritingBox::strokeDataToUnits()
{
    // 240 / 1024 / 0.6025 ≈ 0.389; the data point (0, 900) lands on (0, 0) and (1024, −124) on
    // about (398, 398).
    const double scale = kTemplatePixels / kDataBox / kPixelsPerUnit;
    // x' = x·s,  y' = (900 − y)·s
    return QTransform(scale, 0, 0, -scale, 0, kDataTop * scale);
}
