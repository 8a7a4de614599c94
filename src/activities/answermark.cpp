/*
 * Marks typed answers. IsNumber accepts only an optional sign with digits and at most one decimal
 * point. Marked compares the parsed value with the expected integer. text and fromText convert
 * marks to and from the two symbols, and Score counts the right ones.
 */
#include "activities/answermark.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool AnswerMark::IsNumber(QStringView text)
{
    // Matches "3", "-3.", ".5" and " +2.50 "; rejects "1e3", "." and an empty text.
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"_s);
    return number.match(text).hasMatch();
}

AnswerMark::Mark AnswerMark::Marked(QStringView text, int expected, Mark old, EmptyBox empty)
{
    double value = 0;
    // With CountsAsZero, an empty box falls through with a value of 0, so an expected answer of 0
    // is marked right.
    if (text.trimmed().isEmpty()) {
        if (empty == EmptyBox::KeepsMark)
            return old;
    } else if (IsNumber(text)) {
        value = text.trimmed().toDouble();
    } else {
        return old; // the box erases it; the erased box is marked by its own change
    }
    // Exact comparison: "2.0" against 2 is marked right, and "2.5" is marked wrong.
    return value == expected ? Mark::Right : Mark::Wrong;
}

QString AnswerMark::text(Mark mark)
{
    switch (mark) {
    case Mark::Right:
        return kRight.toString();
    case Mark::Wrong:
        return kWrong.toString();
    case Mark::None:
        break;
    }
    return QString();
}

AnswerMark::Mark AnswerMark::fromText(QStringView text)
{
    if (text == kRight)
        return Mark::Right;
    if (text == kWrong)
        return Mark::Wrong;
    return Mark::None;
}

int AnswerMark::Score(const QList<Mark> &marks, int points)
{
    // No marks, or no right ones, gives 0.
    return int(marks.count(Mark::Right)) * points;
}
