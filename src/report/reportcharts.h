#pragma once

#include "learningreport.h"

#include <QColor>
#include <QFont>

class QChart;

// The report's charts, drawn in the program's colours and fonts: the window shows them, the
// printed page draws the same ones. The caller owns each chart made.
namespace ReportCharts {

// The reading window's colours: familiar, new, and the read colour for what is remembered.
inline constexpr QColor kFamiliar {0x1C, 0xA2, 0x0D};
inline constexpr QColor kNew {0xFF, 0x33, 0x99};
inline constexpr QColor kRemembered {0x00, 0x00, 0xFF};
inline constexpr QColor kCurrent {0xFF, 0x00, 0x00};

QColor activityColour(int activity);

// The character font of the windows (楷体) and the pinyin font for numbers and letters.
QFont chineseFont(qreal pointSize);
QFont pinyinFont(qreal pointSize);

QChart *known(const LearningReport &report, LearningReport::Period period);
QChart *minutes(const LearningReport &report);
QChart *rates(const LearningReport &report);
QChart *arithmetic(const LearningReport &report);

} // namespace ReportCharts
