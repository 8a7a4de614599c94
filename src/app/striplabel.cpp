#include "app/striplabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

// The first (or last) n code units of the text, n moved back so as not to split a surrogate pair.
QStringView piece(QStringView text, qsizetype n, bool fromEnd)
{
    if (fromEnd) {
        if (n > 0 && n < text.size() && text[text.size() - n].isLowSurrogate())
            --n;
        return text.last(n);
    }
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
        --n;
    return text.first(n);
}

} // namespace

QString StripLabel::shownText() const
{
    const QString whole = text();
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2 * margin();
    const bool fromEnd = alignment() & Qt::AlignRight;
    if (room <= 0)
        return QString();
    // A character that draws takes a pixel at least, so no more characters than pixels of room
    // can fit (two code units each at most): only that end of a long lesson is measured, and
    // the cost does not grow with the lesson.
    const QStringView near = piece(whole, qMin(whole.size(), qsizetype(room) * 2), fromEnd);
    if (metrics.horizontalAdvance(near.toString()) <= room)
        return near.toString();
    // The longest piece that fits, found by halving: a few measurements of a short text.
    qsizetype fits = 0, tooLong = near.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (metrics.horizontalAdvance(piece(near, middle, fromEnd).toString()) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    return piece(near, fits, fromEnd).toString();
}

void StripLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
