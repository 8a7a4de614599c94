#pragma once

#include <QLabel>

// A label of the lesson strip: it keeps its whole text but draws only the characters that fit
// whole, the first ones when it is aligned left, the last ones when it is aligned right, so that
// no character is ever cut in half at its edge.
class StripLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The part of the text the label draws.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
