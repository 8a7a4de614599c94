#pragma once

#include "learningreport.h"

#include <QStringList>

// The report's figures as lines of text: the companion prints them, the printed page carries
// the summary and the lists beside the charts, so that both say the same.
namespace ReportText {

inline constexpr auto kTitle = u"学习报告";
inline constexpr auto kEmpty = u"还没有学习记录。和孩子一起学几个字，这里就会画出进步的曲线！";

// "学习报告 — name", then the day.
QString heading(const LearningReport &report);
// What the child knows today, the time spent, what is due.
QStringList summary(const LearningReport &report);
// "character  lapses  stability  due" lines.
QStringList characterLines(const QList<LearningReport::Character> &characters);
// Every figure, section by section, for the companion.
QStringList everything(const LearningReport &report, LearningReport::Period period);

// "85%", or "-" for a week without answers.
QString percent(double value);

} // namespace ReportText
