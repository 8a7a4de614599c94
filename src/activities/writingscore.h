#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The score of a tracing, from the template sample and the ink sample (strings of "1" and "0",
// one digit per sample point in the same order): every template point the ink covers adds one,
// every template point left bare and every ink point off the template takes one away. The score
// is 100 × that tally ÷ the number of template points, the fraction dropped, kept within 0 … 100;
// a tracing passes with a score above 0, so covering exactly half of the template without stray
// ink fails and covering more passes.
struct WritingScore
{
    static constexpr QStringView kPassed = u"分,过关了!";
    static constexpr QStringView kFailed = u"分,没过关!";

    int tally = 0;
    int templatePoints = 0;
    int score = 0;

    bool passed() const { return score > 0; }
    // "100分,过关了!" or "0分,没过关!"
    QString text() const;

    // Empty when the template has no point (a blank character): there is nothing to score.
    static std::optional<WritingScore> of(QStringView templateSample, QStringView inkSample);
};
