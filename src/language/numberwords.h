#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How a run of ASCII digits is read aloud: two- and three-digit numbers the Chinese way, with
// 十 and 百 (25 → "2十5", 305 → "3百零5"); everything else digit by digit.
struct NumberReading
{
    QString words; // digits and 十, 百, 百零, read character by character
    int covered = 0; // how many characters of the run the words stand for (2 or 3)
};

// The number words for the digit run at the start of text (the run ends at the first character
// that is not an ASCII digit), or nothing when the run is read digit by digit: a single digit,
// a value of 1000 or more. The branch follows the value, the words the first characters, so a
// run with leading zeros reads 0123 as "0百1十2" and leaves its last digit to be read alone.
std::optional<NumberReading> NumberWords(QStringView text);
