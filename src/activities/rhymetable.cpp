/*
 * Builds the texts of the addition and multiplication grids, where each cell sits in the upper and
 * the lower grid, and the words read aloud. Rhyme puts the factors, a join word and the product's
 * number words into one string, and numerals then turns its ASCII digits into Chinese numerals.
 * SpokenRhyme and SpokenText build on Rhyme. UpperCells, LowerCells and ReadingOrder use the same
 * loops over a and b from 1 to kSize, and give 0-based rows and columns.
 */
#include "activities/rhymetable.h"

#include "language/numberwords.h"

using namespace Qt::StringLiterals;

namespace {

// The number words of the rhymes are written with Chinese numerals, as the chant is printed.
QString numerals(const QString &digitsAndWords)
{
    static const QString chinese = u"零一二三四五六七八九"_s;
    QString out;
    for (QChar c : digitsAndWords)
        out += c.isDigit() && c.unicode() < 128 ? chinese.at(c.unicode() - u'0') : c;
    return out;
}

} // namespace

QString RhymeTable::AdditionText(int a, int b)
{
    return QString::number(a) + u'+' + QString::number(b) + u'=' + QString::number(a + b);
}

QString RhymeTable::MultiplicationText(int a, int b)
{
    return QString::number(a) + u"×"_s + QString::number(b) + u'=' + QString::number(a * b);
}

QString RhymeTable::Rhyme(int a, int b)
{
    // For example, a=2 and b=3 give product 6 and words "得6", so the string is "23得6", which
    // numerals turns into 二三得六.
    const int product = a * b;
    QString words;
    if (product < 10) {
        // A one-digit product is joined by 得: 二三得六.
        words = u"得"_s + QString::number(product);
    } else if (product == 10) {
        // Ten alone is 一十 in the chant (二五一十), where a number is just 十.
        words = u"1十"_s;
    } else {
        // A product that NumberWords cannot turn into words leaves the words empty, so only the
        // two factors remain.
        words = NumberWords(QString::number(product)).value_or(NumberReading()).words;
    }
    return numerals(QString::number(a) + QString::number(b) + words);
}

QString RhymeTable::SpokenRhyme(int a, int b)
{
    QString rhyme = Rhyme(a, b);
    return rhyme.replace(u"得"_s, u" 得"_s);
}

QString RhymeTable::SpokenText(const QString &cellText)
{
    // "a×b=c": the chant names the smaller factor first.
    const qsizetype times = cellText.indexOf(u"×"_s);
    const qsizetype equals = cellText.indexOf(u'=');
    // A × must follow at least one character, and = must come after it; anything else, such as
    // "2+3=5", is spoken as it stands.
    if (times <= 0 || equals <= times)
        return cellText;
    bool okA = false, okB = false;
    const int a = cellText.first(times).toInt(&okA);
    const int b = cellText.sliced(times + 1, equals - times - 1).toInt(&okB);
    // Both factors must be 1 to kSize. Sorting them makes "5×3=15" speak like 3×5.
    if (!okA || !okB || a < 1 || b < 1 || a > kSize || b > kSize)
        return cellText;
    return SpokenRhyme(std::min(a, b), std::max(a, b));
}

QList<RhymeTable::Cell> RhymeTable::UpperCells(Kind kind, bool to20)
{
    QList<Cell> cells;
    for (int a = 1; a <= kSize; ++a) {
        for (int b = 1; b <= kSize; ++b) {
            if (kind == Kind::Addition) {
                if (to20 || a + b <= kSmallSum)
                    cells.append({a - 1, b - 1, AdditionText(a, b), to20 && a + b > kSmallSum});
            } else if (a <= b) {
                // The multiplication upper grid keeps only a ≤ b: row a-1 and column b-1, a
                // triangle above the diagonal.
                cells.append({a - 1, b - 1, MultiplicationText(a, b), false});
            }
        }
    }
    return cells;
}

QList<RhymeTable::Cell> RhymeTable::LowerCells(Kind kind)
{
    QList<Cell> cells;
    for (int a = 1; a <= kSize; ++a) {
        for (int b = 1; b <= kSize; ++b) {
            if (kind == Kind::Addition) {
                // Each row holds every pair of one sum.
                if (a + b <= kSmallSum)
                    cells.append({a + b - 2, a - 1, AdditionText(a, b), false});
            } else if (a <= b) {
                // Row b holds 1×b, 2×b, …, b×b.
                cells.append({b - 1, a - 1, MultiplicationText(a, b), false});
            }
        }
    }
    return cells;
}

QList<RhymeTable::Step> RhymeTable::ReadingOrder(Kind kind, bool to20)
{
    QList<Step> steps;
    if (kind == Kind::Multiplication) {
        // Multiplication is read row by row through the lower grid (fromUpper false), and each
        // step also names the product's upper-grid cell at (a-1, b-1).
        for (int b = 1; b <= kSize; ++b)
            for (int a = 1; a <= b; ++a)
                steps.append({false, b - 1, a - 1, a - 1, b - 1, SpokenRhyme(a, b)});
        return steps;
    }
    for (int a = 1; a <= kSize; ++a) {
        for (int b = 1; b <= kSize; ++b) {
            const bool small = a + b <= kSmallSum;
            if (!to20 && !small)
                continue; // an empty cell of the triangle
            // Addition reads the upper grid. Only sums up to kSmallSum have a lower-grid cell, so
            // only those get otherRow and otherColumn.
            Step s {true, a - 1, b - 1, -1, -1, AdditionText(a, b)};
            if (small) {
                s.otherRow = a + b - 2;
                s.otherColumn = a - 1;
            }
            steps.append(s);
        }
    }
    return steps;
}
