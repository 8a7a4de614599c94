/*
 * Builds a set of kQuestions operand pairs of one kind, turns each pair into its label text and
 * works out its answer, and maps short names and kinds to kinds and captions. Make keeps redrawing
 * a pair until it meets the kind's rule. text and result take any pair but assume one drawn by
 * Make. The signs and captions arrays are indexed by int(kind), so their order must follow
 * Addition, Subtraction, Multiplication, Division.
 */
#include "activities/practiceset.h"

#include "platform/random.h"

using namespace Qt::StringLiterals;

QList<PracticeSet::Question> PracticeSet::Make(Kind kind, int range, Random &random)
{
    // Two different numbers need a range of at least 2; anything smaller would draw forever.
    range = std::max(range, 2);
    QList<Question> set;
    set.reserve(kQuestions);
    for (int i = 0; i < kQuestions; ++i) {
        Question q;
        switch (kind) {
        case Kind::Addition:
            // The pair is redrawn until the sum stays within range: with range 10, 7 and 5 (sum
            // 12) are drawn again.
            do {
                q.a = random.upTo(range);
                q.b = random.upTo(range);
            } while (q.a + q.b > range);
            break;
        case Kind::Subtraction:
            // Equal operands are redrawn, and the swap below puts the larger first so the
            // difference is positive: 3 and 8 become 8-3.
            do {
                q.a = random.upTo(range);
                q.b = random.upTo(range);
            } while (q.a == q.b);
            if (q.b > q.a)
                std::swap(q.a, q.b);
            break;
        case Kind::Multiplication:
            q.a = random.upTo(10);
            q.b = random.upTo(10);
            break;
        case Kind::Division:
            // The pair is kept only when b is not 1, differs from a, and divides a exactly: 12 and
            // 4 pass, and 12 and 5 fail the remainder test.
            do {
                q.a = random.upTo(100);
                q.b = random.upTo(10);
            } while (q.b == 1 || q.a == q.b || q.a % q.b != 0);
            break;
        }
        set.append(q);
    }
    return set;
}

QString PracticeSet::text(Kind kind, Question q)
{
    static const QString signs[] = {u"+"_s, u"-"_s, u"×"_s, u"÷"_s};
    return QString::number(q.a) + signs[int(kind)] + QString::number(q.b) + u'=';
}

int PracticeSet::result(Kind kind, Question q)
{
    switch (kind) {
    case Kind::Addition:
        return q.a + q.b;
    case Kind::Subtraction:
        return q.a - q.b;
    case Kind::Multiplication:
        return q.a * q.b;
    case Kind::Division:
        // A zero divisor gives 0 instead of dividing.
        return q.b == 0 ? 0 : q.a / q.b;
    }
    return 0;
}

QString PracticeSet::secondRangeCaption(Kind kind)
{
    static const QString captions[]
        = {u"20以内加法"_s, u"20以内减法"_s, u"10以内乘法"_s, u"100内除法"_s};
    return captions[int(kind)];
}

std::optional<PracticeSet::Kind> PracticeSet::kindNamed(QStringView name)
{
    if (name == u"add")
        return Kind::Addition;
    if (name == u"sub")
        return Kind::Subtraction;
    if (name == u"mul")
        return Kind::Multiplication;
    if (name == u"div")
        return Kind::Division;
    return std::nullopt;
}
