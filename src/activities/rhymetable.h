#pragma once

#include <QList>
#include <QString>

// The addition and multiplication tables of the "口诀" page: which cell of the upper and the
// lower grid holds which sum, and the order and words in which the table is read aloud.
class RhymeTable
{
public:
    enum class Kind { Addition, Multiplication };
    static constexpr int kSize = 9; // rows and columns of each grid
    // Sums up to this fit the lower addition grid and the "10以内" triangle.
    static constexpr int kSmallSum = 10;

    struct Cell
    {
        int row = 0;
        int column = 0;
        QString text;
        bool pastTen = false; // an addition cell of the full table whose sum exceeds 10
    };

    // One cell read aloud: the cell taken, the same sum's cell in the other grid (row -1 when
    // it has none), and the words spoken.
    struct Step
    {
        bool fromUpper = true; // addition reads the upper grid, multiplication the lower one
        int row = 0;
        int column = 0;
        int otherRow = -1;
        int otherColumn = -1;
        QString spoken;
    };

    // The cells of the upper grid; for addition, to20 fills all 81 cells (the "20以内加法" box),
    // otherwise only the sums up to 10.
    static QList<Cell> UpperCells(Kind kind, bool to20);
    static QList<Cell> LowerCells(Kind kind);
    // The cells in the order they are read, the empty ones left out.
    static QList<Step> ReadingOrder(Kind kind, bool to20);

    static QString AdditionText(int a, int b); // "2+3=5"
    static QString MultiplicationText(int a, int b); // "2×3=6"
    // How a first-grade class chants the product: "一一得一", "二五一十", "三五十五",
    // "四五二十", "九九八十一". a ≤ b, both 1 to 9.
    static QString Rhyme(int a, int b);
    // The rhyme as the speaker is given it: 得 set apart by a space, which is not read, so that
    // the numeral before it is not taken for a number with a measure word (read "de").
    static QString SpokenRhyme(int a, int b);
    // What a click on a grid cell speaks: the rhyme of a product cell, the cell text otherwise.
    static QString SpokenText(const QString &cellText);
};
