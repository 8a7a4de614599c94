/*
 * Keeps the seven areas' top-left corners and one sway direction. setHome puts the areas on fixed
 * home spots, repeated sway calls rock them sideways together, and moveToDesk lines them up;
 * areaAt hit-tests whatever positions they hold at that moment.
 */
#include "app/deskareas.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QPoint kHome[DeskAreas::kCount] = {
    {336, 168}, {88, 336}, {248, 336}, {424, 336}, {584, 336}, {184, 224}, {496, 224},
};
// Sideways step of each area for a direction of +1.
constexpr int kSway[DeskAreas::kCount] = {0, -1, +1, -1, +1, +1, -1};
// The sway turns when area 2 leaves 243 … 253.
constexpr int kSwayLeft = 243;
constexpr int kSwayRight = 253;
constexpr int kActivityRow = 56;
constexpr int kParentRow = 500;

} // namespace

QString DeskAreas::label(int area)
{
    static const QString kLabels[kCount] = {
        u"系统设置"_s, u"阅读课文"_s, u"写字练习"_s,   u"试题训练"_s,
        u"口诀算术"_s, u"增加课文"_s, u"增加多音字"_s,
    };
    return area >= 0 && area < kCount ? kLabels[area] : QString();
}

QPoint DeskAreas::homePosition(int area)
{
    // area must lie in 0 … 6; unlike label, nothing here checks the range.
    return kHome[area];
}

void DeskAreas::setHome()
{
    for (int i = 0; i < kCount; ++i)
        m_positions[std::size_t(i)] = kHome[i];
    m_direction = 1;
}

void DeskAreas::sway()
{
    for (int i = 0; i < kCount; ++i)
        m_positions[std::size_t(i)].rx() += kSway[i] * m_direction;
    const int x = position(Writing).x();
    // Area 2 starts at x 248 and moves right; at 254 the direction turns, and on the way back it
    // turns again at 242, so it rocks over 242 … 254.
    if (x < kSwayLeft)
        m_direction = 1;
    else if (x > kSwayRight)
        m_direction = -1;
}

void DeskAreas::moveToDesk()
{
    for (int area : {Reading, Writing, Quiz, Arithmetic})
        m_positions[std::size_t(area)].ry() = kActivityRow;
    m_positions[Settings] = {position(Writing).x(), kParentRow};
    m_positions[LessonEditor] = {position(Reading).x(), kParentRow};
    m_positions[PolyphonicEditor] = {position(Quiz).x(), kParentRow};
}

int DeskAreas::areaAt(QPoint point) const
{
    for (int i = 0; i < kCount; ++i) {
        const QPoint p = position(i);
        // The comparisons are strict, so a point on an area's edge does not hit that area.
        if (point.x() > p.x() && point.x() < p.x() + kWidth && point.y() > p.y()
            && point.y() < p.y() + kHeight)
            return i;
    }
    return -1;
}
