/*
 * Walks the two samples digit by digit into a tally, then scales the tally by the number of
 * template points into a percentage clamped to 0 … 100.
 */
#include "activities/writingscore.h"

#include <QtGlobal>

QString WritingScore::text() const
{
    return QString::number(score) + (passed() ? kPassed : kFailed).toString();
}

std::optional<WritingScore> WritingScore::of(QStringView templateSample, QStringView inkSample)
{
    WritingScore result;
    for (qsizetype i = 0; i < templateSample.size(); ++i) {
        const bool onTemplate = templateSample[i] == u'1';
        // A shorter ink sample counts as bare ink, and ink digits past the template's length are
        // never read.
        const bool inked = i < inkSample.size() && inkSample[i] == u'1';
        if (onTemplate) {
            ++result.templatePoints;
            result.tally += inked ? 1 : -1;
        } else if (inked) {
            --result.tally;
        }
    }
    if (result.templatePoints == 0)
        return std::nullopt;
    // Integer division drops the fraction towards zero, as the score is meant to.
    result.score = qBound(0, 100 * result.tally / result.templatePoints, 100);
    return result;
}
