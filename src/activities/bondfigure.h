#pragma once

#include <QString>
#include <array>

// A number-bond figure: a whole split into two parts (a sum and its addends, or a product and
// its factors), and the four questions asked about it. Each question is the text before the
// answer box, the box, and the text after it.
struct BondFigure
{
    struct Question
    {
        QString before;
        QString after;
        int answer = 0;
    };

    int whole = 0;
    int first = 0;
    int second = 0;
    std::array<Question, 4> questions;
};
