/*
 * Builds multiplication–division figures and keeps the last factors q and p between calls. Next
 * either splits a fixed product into a drawn divisor q and its cofactor p, or steps p, then q,
 * through the table; each figure carries four questions on the product r.
 */
#include "activities/multiplicationbonds.h"

#include "activities/answermark.h"
#include "platform/random.h"

using namespace Qt::StringLiterals;

int MultiplicationBonds::ProductOf(QStringView boxText)
{
    if (!AnswerMark::IsNumber(boxText))
        return kDefaultProduct;
    return std::max(int(boxText.trimmed().toDouble()), 1);
}

BondFigure MultiplicationBonds::Next(Mode mode, int fixedProduct, Random &random)
{
    int r = 0;
    if (mode == Mode::FixedProduct) {
        r = std::max(fixedProduct, 1);
        // Draws again until q divides r: for r = 12 a draw of 5 repeats, a draw of 4 gives p = 3.
        do {
            m_q = random.upTo(r);
        } while (r % m_q != 0);
        m_p = r / m_q;
    } else {
        const int last = mode == Mode::Rhymes ? 9 : 20;
        ++m_p;
        if (m_q == 0)
            m_q = 1;
        if (m_p == 0)
            m_p = 1;
        // In Rhymes, 1×9 steps to 2×1, and past 9×9 the walk wraps back to 1×1.
        if (m_p > last) {
            m_p = 1;
            ++m_q;
        }
        if (m_q > last) {
            m_q = 1;
            m_p = 1;
        }
        r = m_p * m_q;
    }
    const QString R = QString::number(r), Q = QString::number(m_q), P = QString::number(m_p);
    BondFigure f;
    f.whole = r;
    f.first = m_q;
    f.second = m_p;
    f.questions = {{
        {QString(), u"÷"_s + P + u"＝"_s + Q, r},
        {Q + u"×"_s + P + u"＝"_s, QString(), r},
        {R + u"÷"_s + P + u"＝"_s, QString(), m_q},
        {R + u"÷"_s + Q + u"＝"_s, QString(), m_p},
    }};
    return f;
}
