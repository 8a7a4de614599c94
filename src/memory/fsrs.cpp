/*
 * Computes FSRS memory states. nextState picks the first-review, same-day or later-review formula,
 * and each formula reads the weights by index and rounds to 8 decimals between steps. The
 * constructor derives the curve factor and the interval modifier once, from the retention and
 * weight 20, and retrievability and nextInterval use them. Stabilities are kept between 0.001 and
 * 36500 days.
 */
#include "fsrs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// JavaScript's Math.round(x * 1e8) / 1e8: halves go up, as the reference rounds them.
double round8(double x)
{
    return std::floor(x * 1e8 + 0.5) / 1e8;
}

int grade(Rating rating)
{
    // The values 1 to 4 serve both as weight indexes (grade - 1) and in the grade - 3 offsets,
    // where Good gives 0.
    return static_cast<int>(rating);
}

} // namespace

const Fsrs::Weights Fsrs::kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

Fsrs::Fsrs(double desiredRetention, const Weights &weights)
    : m_w(weights), m_retention(desiredRetention), m_decay(-weights[20])
{
    // The curve passes through 90 % at t = S whatever the decay: 0.9 = (1 + F)^decay.
    m_factor = round8(std::exp(std::log(0.9) / m_decay) - 1);
    // At the default retention of 0.9 the numerator equals the factor, so the modifier is about 1
    // and an interval is roughly the stability, rounded.
    m_intervalModifier = round8((std::pow(m_retention, 1 / m_decay) - 1) / m_factor);
}

double Fsrs::retrievability(double elapsedDays, double stability) const
{
    return round8(std::pow(1 + m_factor * elapsedDays / stability, m_decay));
}

int Fsrs::nextInterval(double stability) const
{
    const double days = std::floor(stability * m_intervalModifier + 0.5);
    // Half days round up: a stability of 0.212 (a first Again) gives 0 days, which is raised to 1.
    return static_cast<int>(std::clamp(days, 1.0, double(kMaximumInterval)));
}

double Fsrs::initialStability(Rating rating) const
{
    return std::max(m_w[grade(rating) - 1], 0.1);
}

double Fsrs::initialDifficulty(Rating rating) const
{
    // Again gives exactly w[4], 6.4133, because exp(0) is 1. Easy gives about -4.77, which
    // nextState clamps to 1 but nextDifficulty's reversion uses as it is.
    return round8(m_w[4] - std::exp((grade(rating) - 1) * m_w[5]) + 1);
}

double Fsrs::nextDifficulty(double difficulty, Rating rating) const
{
    // Good leaves difficulty unchanged; Again adds 2 × w[6], about 6.04, before damping.
    const double delta = -m_w[6] * (grade(rating) - 3);
    // Linear damping: the closer to 10, the smaller the step up.
    const double damped = difficulty + round8(delta * (10 - difficulty) / 9);
    // Mean reversion towards the (unclamped) first difficulty of an Easy.
    const double reverted
        = round8(m_w[7] * initialDifficulty(Rating::Easy) + (1 - m_w[7]) * damped);
    return std::clamp(reverted, 1.0, 10.0);
}

double Fsrs::recallStability(const MemoryState &state, double r, Rating rating) const
{
    const double hardPenalty = rating == Rating::Hard ? m_w[15] : 1;
    const double easyBonus = rating == Rating::Easy ? m_w[16] : 1;
    const double s = state.stability;
    // Growth is larger for easier characters, smaller stabilities and lower recall at the review.
    // At r = 1 it is 0, and stability stays the same.
    const double growth = std::exp(m_w[8]) * (11 - state.difficulty) * std::pow(s, -m_w[9])
        * (std::exp((1 - r) * m_w[10]) - 1) * hardPenalty * easyBonus;
    return round8(std::clamp(s * (1 + growth), kMinStability, kMaxStability));
}

double Fsrs::forgetStability(const MemoryState &state, double r) const
{
    const double s = state.stability;
    const double afterLapse
        = round8(std::clamp(m_w[11] * std::pow(state.difficulty, -m_w[12])
                                * (std::pow(s + 1, m_w[13]) - 1) * std::exp((1 - r) * m_w[14]),
                            kMinStability, kMaxStability));
    // A lapse never leaves more stability than a same-day Again would.
    const double sameDayCeiling = round8(s / std::exp(m_w[17] * m_w[18]));
    // The ceiling is raised to the minimum first, so the result never falls below 0.001.
    return std::min(std::max(sameDayCeiling, kMinStability), afterLapse);
}

double Fsrs::sameDayStability(double stability, Rating rating) const
{
    double increase
        = std::pow(stability, -m_w[19]) * std::exp(m_w[17] * (grade(rating) - 3 + m_w[18]));
    // A success on the same day never lowers stability.
    if (rating != Rating::Again)
        increase = std::max(increase, 1.0);
    return round8(std::clamp(stability * increase, kMinStability, kMaxStability));
}

MemoryState Fsrs::nextState(const std::optional<MemoryState> &current, double elapsedDays,
                            Rating rating) const
{
    // A default-constructed state, with both fields 0, counts as no state.
    if (!current || (current->stability == 0 && current->difficulty == 0))
        return {initialStability(rating), std::clamp(initialDifficulty(rating), 1.0, 10.0)};
    const MemoryState &state = *current;
    double stability;
    // Only an exact 0 takes the same-day path; any fraction of a day goes through retrievability.
    if (elapsedDays == 0) {
        stability = sameDayStability(state.stability, rating);
    } else {
        const double r = retrievability(elapsedDays, state.stability);
        stability = rating == Rating::Again ? forgetStability(state, r)
                                            : recallStability(state, r, rating);
    }
    return {stability, nextDifficulty(state.difficulty, rating)};
}
