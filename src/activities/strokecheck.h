#pragma once

#include <QList>
#include <QPolygonF>
#include <QString>

// The parent's stroke-by-stroke check of the writing practice: each stroke the child writes is
// compared with the next stroke of the character's stroke data (its median, the line a brush
// follows), in writing order. A stroke is right when it starts near the median's start, ends near
// its end, keeps close to it on the way and, for a stroke longer than a dot, runs its way.
class StrokeCheck
{
public:
    // Distances in units of the 400-unit writing box.
    static constexpr double kNearEnds = 60.0; // start and end
    static constexpr double kNearPath = 45.0; // mean distance of the written points
    static constexpr double kDotLength = 2 * kNearEnds; // shorter strokes have no direction
    static constexpr double kMinDirectionCosine = 0.5; // within 60°

    enum class Verdict { Right, Wrong, Extra };

    // The medians of the character in box units, in writing order; none switches the check off
    // (a character without stroke data is not checked).
    void setMedians(const QList<QPolygonF> &medians);
    const QList<QPolygonF> &medians() const { return m_medians; }
    bool hasStrokes() const { return !m_medians.isEmpty(); }

    // Starts again from the first stroke.
    void restart() { m_next = 0; }
    // The index of the stroke expected next.
    int next() const { return m_next; }
    bool complete() const { return hasStrokes() && m_next >= m_medians.size(); }

    // Checks a written stroke (its points in units) against the expected one; a right stroke
    // moves on to the next. Extra: the character has no more strokes.
    Verdict check(const QPolygonF &written);

    // Whether the written stroke matches the median, by the rule above.
    static bool matches(const QPolygonF &written, const QPolygonF &median);

private:
    QList<QPolygonF> m_medians;
    int m_next = 0;
};
