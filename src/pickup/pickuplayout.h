#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

// What one pickup puts into the popup, and where the popup goes.
class PickupLayout
{
public:
    static constexpr QSize kPopupSize {324, 100};
    // The popup sits this far right of and below the pointer, or flips to the other side.
    static constexpr int kGap = 10;

    // The popup's top-left corner for the pointer at cursor: 10 pixels right of and below it;
    // left of it (x − 334) when x + 324 passes the screen's right edge, above it (y − 110) when
    // y + 100 passes the bottom. screen is the screen the pointer is on.
    static QPoint popupTopLeft(QPoint cursor, const QRect &screen);

    // The character at the zero-based position loc: one character, both halves of a surrogate
    // pair; empty when loc lies outside the text.
    static QString characterAt(const QString &sentence, int loc);

    // The py line: one space and the reading for every reading of the character, in the order
    // given (the pinyin table's). Empty when there is none.
    static QString readingsLine(const QStringList &readings);
};
