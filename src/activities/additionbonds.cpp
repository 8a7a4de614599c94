/*
 * Turns the text typed in the sum box into a usable sum and builds each figure: a whole p with
 * parts q and r, and four questions about them. Random figures draw q and r until they fit under
 * the limit. Fixed-sum figures step q through 1 to S with the stored counter.
 */
#include "activities/additionbonds.h"

#include "activities/answermark.h"
#include "platform/random.h"

using namespace Qt::StringLiterals;

int AdditionBonds::SumOf(QStringView boxText, Mode mode)
{
    if (!AnswerMark::IsNumber(boxText))
        return kDefaultSum;
    // The int conversion cuts toward zero, so " 7.9" gives 7, and "-3" gives -3 before the lower
    // bound lifts it.
    const int S = int(boxText.trimmed().toDouble());
    return std::max(S, mode == Mode::Random ? 2 : 1);
}

BondFigure AdditionBonds::Next(Mode mode, int S, Random &random)
{
    int p = 0, q = 0, r = 0;
    if (mode == Mode::Random) {
        do {
            q = random.upTo(S);
            r = random.upTo(S);
        } while (q + r > S);
        p = q + r;
    } else {
        // A lowered sum starts the round again at 1 + (S - 1).
        if (++m_s > S)
            m_s = 1;
        q = m_s;
        r = S - q;
        p = S;
    }
    const QString P = QString::number(p), Q = QString::number(q), R = QString::number(r);
    BondFigure f;
    f.whole = p;
    f.first = q;
    f.second = r;
    f.questions = {{
        {QString(), u"－"_s + R + u"＝"_s + Q, p},
        {Q + u"＋"_s + R + u"＝"_s, QString(), p},
        {P + u"－"_s + R + u"＝"_s, QString(), q},
        {P + u"－"_s + Q + u"＝"_s, QString(), r},
    }};
    return f;
}
