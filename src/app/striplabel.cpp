#include "app/striplabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

QString StripLabel::shownText() const
{
    const QString whole = text();
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2 * margin();
    QString shown = whole;
    const bool fromEnd = alignment() & Qt::AlignRight;
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room) {
        // One character at a time, never half of a surrogate pair.
        if (fromEnd)
            shown.remove(0, shown.front().isHighSurrogate() && shown.size() > 1 ? 2 : 1);
        else
            shown.chop(shown.back().isLowSurrogate() && shown.size() > 1 ? 2 : 1);
    }
    return shown;
}

void StripLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
