#pragma once

#include "platform/random.h"

#include <QRandomGenerator>

// The program's random numbers: a fresh seed from the system, or a given one, so that the same
// seed draws the same questions everywhere.
class SeededRandom : public Random
{
public:
    SeededRandom();
    explicit SeededRandom(quint32 seed);

    double uniform() override;

private:
    QRandomGenerator m_generator;
};
