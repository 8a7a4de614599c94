#pragma once

#include "activities/bondfigure.h"

#include <QStringView>

class Random;

// The "乘除" page's figures: a product r of the factors q and p, either walking through the
// table (p = 1 … 9 for q = 1, then q = 2, …) or split from a fixed product.
class MultiplicationBonds
{
public:
    enum class Mode { FixedProduct = 0, Rhymes = 1, ProductsTo20 = 2 };

    // The product typed in its box: its whole number, at least 1; a text that is not a number
    // reads as 10.
    static int ProductOf(QStringView boxText);

    // The next figure; the walk goes on from the factors of the last figure, whatever its mode.
    BondFigure Next(Mode mode, int fixedProduct, Random &random);

    int p() const { return m_p; }
    int q() const { return m_q; }

    static constexpr int kPointsPerRight = 25;
    static constexpr int kDefaultProduct = 10;

private:
    int m_p = 0;
    int m_q = 0;
};
