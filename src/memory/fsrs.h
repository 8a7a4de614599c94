#pragma once

#include <array>
#include <optional>

// How the child did on a character, in FSRS's four grades.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What FSRS knows of a character's memory: stability in days (the time until recall falls to
// 90 %) and difficulty from 1 (easy) to 10 (hard).
struct MemoryState
{
    double stability = 0;
    double difficulty = 0;
};

// The FSRS-6 scheduler with its published default weights, without fuzz. Every intermediate
// value is kept to 8 decimals, as the reference implementation (ts-fsrs) does, so that states
// computed here agree with other FSRS tools to the last day of an interval.
class Fsrs
{
public:
    using Weights = std::array<double, 21>;
    static const Weights kDefaultWeights;
    static constexpr double kDefaultRetention = 0.9;
    static constexpr int kMaximumInterval = 36500;

    // desiredRetention in (0, 1]: the chance of recall at which a character falls due.
    explicit Fsrs(double desiredRetention = kDefaultRetention,
                  const Weights &weights = kDefaultWeights);

    double desiredRetention() const { return m_retention; }

    // The state after a review with the given rating, elapsedDays (>= 0) after the previous one;
    // no current state means the first review of the character.
    MemoryState nextState(const std::optional<MemoryState> &current, double elapsedDays,
                          Rating rating) const;

    // The chance of recall elapsedDays after a review that left the given stability.
    double retrievability(double elapsedDays, double stability) const;

    // Whole days until recall falls to the desired retention, at least 1.
    int nextInterval(double stability) const;

private:
    double initialStability(Rating rating) const;
    double initialDifficulty(Rating rating) const;
    double nextDifficulty(double difficulty, Rating rating) const;
    double recallStability(const MemoryState &state, double r, Rating rating) const;
    double forgetStability(const MemoryState &state, double r) const;
    double sameDayStability(double stability, Rating rating) const;

    Weights m_w;
    double m_retention;
    double m_decay;
    double m_factor;
    double m_intervalModifier;
};
