#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How the drills mark a typed answer: "√" or "×" beside the box, and points per "√".
class AnswerMark
{
public:
    enum class Mark { None, Right, Wrong };
    // What an empty box means: on the "加减" page its value counts as 0, elsewhere an empty
    // box leaves its mark as it was.
    enum class EmptyBox { KeepsMark, CountsAsZero };

    static constexpr QStringView kRight = u"√";
    static constexpr QStringView kWrong = u"×";

    // Whether a typed text is a number: digits with an optional sign and decimal point. The
    // boxes erase anything else as soon as it is typed.
    static bool IsNumber(QStringView text);

    // The mark of the typed text against the expected value.
    static Mark Marked(QStringView text, int expected, Mark old, EmptyBox empty);

    static QString text(Mark mark);
    static Mark fromText(QStringView text);

    // points for every "√" among the marks.
    static int Score(const QList<Mark> &marks, int points);
};
