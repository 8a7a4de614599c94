#pragma once

#include "platform/random.h"

#include <QList>

// Random numbers a test writes down in advance, handed out in order and then from the start
// again (0 when none were given), so that a loop that draws until it likes a number ends.
// Counts the draws made.
class FakeRandom : public Random
{
public:
    FakeRandom() = default;
    FakeRandom(std::initializer_list<double> values) : m_values(values) { }

    double uniform() override
    {
        ++draws;
        if (m_values.isEmpty())
            return 0.0;
        const double r = m_values.at(m_next);
        m_next = (m_next + 1) % m_values.size();
        return r;
    }

    // Replaces the numbers; the next draw takes the first.
    void setValues(const QList<double> &values)
    {
        m_values = values;
        m_next = 0;
    }

    int draws = 0;

private:
    QList<double> m_values;
    qsizetype m_next = 0;
};
