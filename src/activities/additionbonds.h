#pragma once

#include "activities/bondfigure.h"

class Random;

// The "加减" page's figures: a sum p split into q and r, at random below a limit or, with a
// fixed sum, every split of it in turn.
class AdditionBonds
{
public:
    enum class Mode { Random, FixedSum };

    // The sum typed in its box as the figures use it: the box's whole number, at least 1 (and
    // at least 2 for random figures, whose two parts are each at least 1). A text that is not a
    // number reads as 10.
    static int SumOf(QStringView boxText, Mode mode);

    // The next figure with the sum (or limit) S, which SumOf has already made usable.
    BondFigure Next(Mode mode, int S, Random &random);

    int counter() const { return m_s; }

    static constexpr int kPointsPerRight = 25;
    static constexpr int kDefaultSum = 10;

private:
    int m_s = 0; // the first part of the last fixed-sum figure
};
