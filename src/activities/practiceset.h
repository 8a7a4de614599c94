#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

class Random;

// The "练习" page's set of 20 sums of one kind.
class PracticeSet
{
public:
    enum class Kind { Addition, Subtraction, Multiplication, Division };
    struct Question
    {
        int a = 0;
        int b = 0;
        bool operator==(const Question &) const = default;
    };

    static constexpr int kQuestions = 20;
    static constexpr int kPointsPerRight = 5;

    // Draws a set. range is 10 or 20 for addition and subtraction; multiplication always draws
    // from 1 to 10 and division divides numbers up to 100 by 2 to 10, whatever range says.
    static QList<Question> Make(Kind kind, int range, Random &random);
    // The text of the question's label: "3+5=", "9-4=", "3×5=", "12÷4=".
    static QString text(Kind kind, Question q);
    static int result(Kind kind, Question q);
    // The caption of the second range option, which names the kind.
    static QString secondRangeCaption(Kind kind);
    // The kind the companion names add, sub, mul or div.
    static std::optional<Kind> kindNamed(QStringView name);
};
