/*
 * Turns the leading ASCII digit run of a text into the words for reading it as a two- or
 * three-digit Chinese number, or reports that the run is to be read digit by digit.
 */
#include "language/numberwords.h"

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<NumberReading> NumberWords(QStringView text)
{
    qsizetype length = 0;
    while (length < text.size() && isAsciiDigit(text[length]))
        ++length;
    // The value decides the branch; a long run of zeros in front does not make it large.
    qsizetype first = 0;
    while (first < length && text[first] == u'0')
        ++first;
    // More than three significant digits means 1000 or more, so value cannot overflow. A single
    // digit or a run of zeros gives a value below 10 and ends with nothing.
    if (length - first > 3)
        return std::nullopt;
    int value = 0;
    for (qsizetype i = first; i < length; ++i)
        value = value * 10 + (text[i].unicode() - u'0');

    const QString ten = u"十"_s;
    const QString hundred = u"百"_s;
    if (value >= 100 && value <= 999) {
        const QChar d1 = text[0], d2 = text[1], d3 = text[2];
        QString words = d1 + hundred;
        // 305 gives 3百零5 and 300 gives 3百; 310 gives 3百1十, with the trailing zero dropped.
        if (d2 == u'0' && d3 != u'0')
            words += u"零"_s + d3;
        else if (d2 != u'0')
            words += d2 + ten + (d3 == u'0' ? QString() : QString(d3));
        return NumberReading {words, 3};
    }
    if (value >= 10 && value <= 99) {
        const QChar d1 = text[0], d2 = text[1];
        QString words;
        if (d1 == u'1')
            words = d2 == u'0' ? ten : ten + d2;
        else if (d1 > u'1' && d2 == u'0')
            words = d1 + ten;
        else
            words = d1 + ten + d2; // also a leading zero: "0010" gives 0十0
        return NumberReading {words, 2};
    }
    return std::nullopt;
}
