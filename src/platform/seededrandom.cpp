/*
 * A seeded QRandomGenerator, so equal seeds give equal draws.
 */
#include "platform/seededrandom.h"

SeededRandom::SeededRandom() : m_generator(QRandomGenerator::system()->generate())
{
}

SeededRandom::SeededRandom(quint32 seed) : m_generator(seed)
{
}

double SeededRandom::uniform()
{
    // generateDouble gives a value in [0, 1).
    return m_generator.generateDouble();
}
