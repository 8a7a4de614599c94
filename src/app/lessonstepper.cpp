/*
 * Builds the lesson list, steps one position back and cuts the text strip around a 1-based
 * position; a position outside the text gives an empty Strip.
 */
#include "app/lessonstepper.h"

#include "core/lessontable.h"

namespace LessonStepper {

QStringList lessonListEntries(const LessonTable &table)
{
    QStringList entries = table.listedTitles().mid(0, kMaxListedTitles);
    for (int strokes = 1; strokes <= kStrokeEntries; ++strokes)
        entries.append(QString::number(strokes) + kStrokeSuffix.toString());
    return entries;
}

int previousPosition(int position)
{
    return position > 1 ? position - 1 : position;
}

Strip stripAt(const QString &text, int position)
{
    Strip strip;
    if (position < 1 || position > text.size())
        return strip;
    // At position 4 the strip takes min(3, 9) = 3 characters, indices 0 to 2; at position 15 it
    // takes nine, indices 5 to 13.
    const int before = qMin(position - 1, kStripBefore);
    strip.before = text.mid(position - 1 - before, before);
    strip.character = text.mid(position - 1, 1);
    strip.after = text.mid(position);
    strip.counter = QString::number(position) + u'/' + QString::number(text.size());
    return strip;
}

bool isPlayableReading(const QString &reading)
{
    return !reading.isEmpty() && reading.size() <= kLongestReading;
}

} // namespace LessonStepper
