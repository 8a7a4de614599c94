/*
 * Remembers, per button, the colour last painted on it and advances that colour through a
 * three-colour cycle on each step, writing the new colour into the button's style sheet.
 */
#include "language/hintcolours.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

const HintColours::Cycle HintColours::kAdd {QColor(0x00C000), QColor(0xFF0000), QColor(0xFFFF00)};
const HintColours::Cycle HintColours::kEdit {QColor(0x80FF80), QColor(0xFF0000), QColor(0xFFFF00)};
const HintColours::Cycle HintColours::kSave {QColor(0xFF0000), QColor(0xFFFF00), QColor(0x80FF80)};

QColor HintColours::Cycle::after(const QColor &current) const
{
    // A colour outside the cycle, including the invalid colour of a button never painted, restarts
    // at first: with kAdd, an unpainted button turns green, then red, yellow and green again.
    if (current == first)
        return second;
    if (current == second)
        return third;
    return first;
}

QColor HintColours::colourOf(const QPushButton *button) const
{
    for (const auto &[b, colour] : m_colours) {
        if (b == button)
            return colour;
    }
    return {};
}

void HintColours::step(QPushButton *button, const Cycle &cycle)
{
    const QColor colour = cycle.after(colourOf(button));
    bool known = false;
    for (auto &[b, c] : m_colours) {
        if (b == button) {
            c = colour;
            known = true;
        }
    }
    if (!known)
        m_colours.append({button, colour});
    button->setStyleSheet(u"background-color: %1"_s.arg(colour.name()));
}
