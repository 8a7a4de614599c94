/*
 * Draws the shared activity icons into a square transparent pixmap: a rounded tile with a border,
 * then thick round-capped strokes. Back draws a curved arrow, and the two screen pictures draw
 * four corner brackets.
 */
#include "widgets/activitypictures.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

QPixmap drawActivityPicture(ActivityPicture picture, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(u"#1E6FD9"_s), 2));
    p.setBrush(QColor(u"#FFF4C2"_s));
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    p.setPen(QPen(QColor(u"#D9480F"_s), size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // a and b are the quarter points and c is the stroke length; for a 40-pixel picture they are
    // 10, 30 and 7.2.
    const double a = size * 0.25, b = size * 0.75, c = size * 0.18;
    if (picture == ActivityPicture::Back) {
        // A curved arrow home: to the left, then round.
        QPainterPath path;
        path.moveTo(b, b);
        path.cubicTo(b + c, a, a + c, a, a, a + c * 0.2);
        p.drawPath(path);
        p.drawLine(QPointF(a, a + c * 0.2), QPointF(a + c, a - c * 0.1));
        p.drawLine(QPointF(a, a + c * 0.2), QPointF(a + c * 0.5, a + c * 1.1));
        return pixmap;
    }
    const bool out = picture == ActivityPicture::FullScreen;
    const QPointF corners[4] = {{a, a}, {b, a}, {a, b}, {b, b}};
    for (const QPointF &corner : corners) {
        // For FullScreen the strokes run from each corner toward the centre, like the corners of a
        // frame; LeaveFullScreen flips them outward.
        const double dx = (corner.x() < size / 2.0 ? 1 : -1) * c * (out ? 1 : -1);
        const double dy = (corner.y() < size / 2.0 ? 1 : -1) * c * (out ? 1 : -1);
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
    }
    return pixmap;
}
