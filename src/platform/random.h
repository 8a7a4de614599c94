#pragma once

// The draws of the quiz and the drills, behind a seam so that a test can fix every number and
// the companion can repeat a practice set from its seed.
class Random
{
public:
    virtual ~Random() = default;
    // A number uniform in [0, 1).
    virtual double uniform() = 0;

    // The whole part of (k × r + 1) for a fresh r: a number from 1 to k.
    int upTo(int k) { return int(k * uniform()) + 1; }
};
