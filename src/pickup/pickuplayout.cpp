/*
 * Stateless helpers: where the popup goes beside the pointer, which character sits at a position,
 * and the line of readings shown in py.
 */
#include "pickup/pickuplayout.h"

QPoint PickupLayout::popupTopLeft(QPoint cursor, const QRect &screen)
{
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    // Example on a screen 1920 wide at x 0: a pointer at x 1700 gives 1700 + 324 = 2024 > 1920, so
    // x = 1700 − 324 − 10 = 1366.
    const int x = cursor.x() + kPopupSize.width() > right
            ? cursor.x() - kPopupSize.width() - kGap
            : cursor.x() + kGap;
    const int y = cursor.y() + kPopupSize.height() > bottom
            ? cursor.y() - kPopupSize.height() - kGap
            : cursor.y() + kGap;
    return {x, y};
}

QString PickupLayout::characterAt(const QString &sentence, int loc)
{
    if (loc < 0 || loc >= sentence.size())
        return {};
    // A high surrogate at the very end, with no low half after it, is returned alone.
    const int length = sentence.at(loc).isHighSurrogate() && loc + 1 < sentence.size()
                    && sentence.at(loc + 1).isLowSurrogate()
            ? 2
            : 1;
    return sentence.mid(loc, length);
}

QString PickupLayout::readingsLine(const QStringList &readings)
{
    QString line;
    for (const QString &reading : readings)
        line += u' ' + reading;
    return line;
}
