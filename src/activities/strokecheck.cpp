/*
 * Checks written strokes one at a time against a character's stroke medians, in order. setMedians
 * drops empty medians and starts again at the first. check compares a stroke with the next median
 * and moves on only on a match; once all medians are matched, every further stroke is Extra.
 * matches needs ends near the median's ends and a small mean distance to its path, and for a
 * stroke longer than a dot also a direction close to the median's.
 */
#include "activities/strokecheck.h"

#include <QLineF>
#include <QPointF>
#include <cmath>
#include <limits>

namespace {

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // A segment of zero length has only one point, so the distance is to that point.
    if (length2 <= 0)
        return QLineF(p, a).length();
    // t is the projection of p onto the segment, held to 0..1 so the nearest point stays on the
    // segment. With a=(0,0), b=(10,0) and p=(15,3), t=1.5 is held to 1 and the distance to (10,0)
    // is √34.
    const double t = qBound(0.0, QPointF::dotProduct(p - a, ab) / length2, 1.0);
    return QLineF(p, a + t * ab).length();
}

double distanceToPolyline(QPointF p, const QPolygonF &line)
{
    // A one-point median has no segments, so the distance is to that point.
    if (line.size() == 1)
        return QLineF(p, line.first()).length();
    double best = std::numeric_limits<double>::max();
    for (qsizetype i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    return best;
}

} // namespace

void StrokeCheck::setMedians(const QList<QPolygonF> &medians)
{
    m_medians.clear();
    for (const QPolygonF &median : medians)
        if (!median.isEmpty())
            m_medians.append(median);
    m_next = 0;
}

StrokeCheck::Verdict StrokeCheck::check(const QPolygonF &written)
{
    if (m_next >= m_medians.size())
        return Verdict::Extra;
    if (!matches(written, m_medians.at(m_next)))
        return Verdict::Wrong;
    ++m_next;
    return Verdict::Right;
}

bool StrokeCheck::matches(const QPolygonF &written, const QPolygonF &median)
{
    if (written.isEmpty() || median.isEmpty())
        return false;
    if (QLineF(written.first(), median.first()).length() > kNearEnds)
        return false;
    if (QLineF(written.last(), median.last()).length() > kNearEnds)
        return false;
    double sum = 0;
    for (const QPointF &p : written)
        sum += distanceToPolyline(p, median);
    // The mean distance from every written point to the median path must stay within kNearPath.
    if (sum / written.size() > kNearPath)
        return false;
    const QPointF medianWay = median.last() - median.first();
    const double medianLength = std::hypot(medianWay.x(), medianWay.y());
    // A median shorter than kDotLength has no useful direction, so passing the distance tests is
    // enough.
    if (medianLength < kDotLength)
        return true;
    const QPointF writtenWay = written.last() - written.first();
    const double writtenLength = std::hypot(writtenWay.x(), writtenWay.y());
    // A stroke that ends where it starts has no direction and cannot match a stroke longer than a
    // dot.
    if (writtenLength <= 0)
        return false;
    const double cosine
        = QPointF::dotProduct(writtenWay, medianWay) / (writtenLength * medianLength);
    // The cosine of the angle between the two start-to-end vectors: 1 means the same way, and -1
    // means drawn backwards.
    return cosine >= kMinDirectionCosine;
}
