#pragma once

#include <QString>
#include <QStringList>

class LessonTable;

// The rules of stepping through a lesson that do not depend on the window: what the lesson list
// holds, where a step goes, and what the strip under the character shows.
namespace LessonStepper {

inline constexpr int kMaxListedTitles = 99;
inline constexpr int kStrokeEntries = 30;
inline constexpr QStringView kStrokeSuffix = u"画的汉字";
// The strip shows at most this many characters before the shown one.
inline constexpr int kStripBefore = 9;
// A reading this long or longer is not a syllable: nothing is shown or played for it.
inline constexpr int kLongestReading = 6;

// The lesson titles up to the first empty entry (at most 99), then "1画的汉字" … "30画的汉字".
// The list index of a title is its index in the lesson table.
QStringList lessonListEntries(const LessonTable &table);

// The position "上一个" goes to: one back, but never before the first character.
int previousPosition(int position);

// The strip around the 1-based position of the text: up to nine characters before it, the
// character itself and everything after it, and the counter "position/length".
struct Strip
{
    QString before;
    QString character;
    QString after;
    QString counter;
};
Strip stripAt(const QString &text, int position);

// Whether a reading is shown and played: not empty and shorter than seven characters.
bool isPlayableReading(const QString &reading);

} // namespace LessonStepper
