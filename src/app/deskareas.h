#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

// The seven hot areas of the full-screen desk: 120 × 60 pixel picture buttons in window pixels,
// each speaking its label under the pointer and opening its window on a click. On the home
// picture six of them sway sideways, about five pixels either way; on the desk they line up.
class DeskAreas
{
public:
    static constexpr int kCount = 7;
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 60;

    enum Area { Settings, Reading, Writing, Quiz, Arithmetic, LessonEditor, PolyphonicEditor };

    // The spoken label of an area.
    static QString label(int area);
    // Settings and the two editors open only with the parent code.
    static bool needsParent(int area)
    {
        return area == Settings || area == LessonEditor || area == PolyphonicEditor;
    }
    static QPoint homePosition(int area);

    DeskAreas() { setHome(); }

    // The home positions and a sway to the right for area 2.
    void setHome();
    // One step of the sway: the areas move sideways by the direction, which turns at the ends.
    void sway();
    // The desk line-up: the activities at y 56 where they are now, the parent's buttons at
    // y 500 under the activities they copy.
    void moveToDesk();

    // The first area, in index order, with the point strictly inside; -1 outside every area.
    int areaAt(QPoint point) const;

    QPoint position(int area) const { return m_positions.at(std::size_t(area)); }
    QRect rect(int area) const { return {position(area), QSize(kWidth, kHeight)}; }
    int direction() const { return m_direction; }
    // Where the exit picture goes on the desk: under the arithmetic button.
    QPoint exitPosition() const { return {position(Arithmetic).x(), 500}; }

private:
    std::array<QPoint, kCount> m_positions;
    int m_direction = 1;
};
