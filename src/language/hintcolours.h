#pragma once

#include <QColor>
#include <QList>
#include <QPair>

class QPushButton;

// How the editors suggest the button to press next: every 100 ms the suggested button's
// background takes the next colour of its cycle. A button that stops being suggested keeps the
// colour it had, so the painted colours are remembered here.
class HintColours
{
public:
    struct Cycle
    {
        QColor first, second, third;
        QColor after(const QColor &current) const;
    };
    static const Cycle kAdd; // "增加"
    static const Cycle kEdit; // "修改", "删除"
    static const Cycle kSave; // "保 存"

    // The colour last painted on the button; invalid when it was never painted.
    QColor colourOf(const QPushButton *button) const;
    // Paints the next colour of the cycle.
    void step(QPushButton *button, const Cycle &cycle);

private:
    QList<QPair<QPushButton *, QColor>> m_colours;
};
