#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The Chinese code page (GBK, code page 936) that every text file and every code-based rule of
// the program uses. Backed by glibc iconv, read once into tables so that a lookup is a load.
namespace Gbk {

// Text → GBK bytes. A character GBK lacks becomes "?", as the Windows code page does.
QByteArray encode(QStringView text);

// GBK bytes → text. A byte sequence that is not GBK becomes U+FFFD; nothing is dropped silently.
QString decode(QByteArrayView bytes);

// True when every character of the text has a GBK code.
bool canEncode(QStringView text);

// The code of one character: its byte for a one-byte character, lead × 256 + trail for a
// two-byte one, -1 when GBK has no code for it.
int codeOf(char32_t character);

// The first character of a text (a surrogate pair counts as one), or an empty view.
QStringView firstCharacter(QStringView text);

// The code point of the first character of a text (a surrogate pair counts as one), 0 for none.
// Inline: the readers ask it for every character of a text.
inline char32_t codePoint(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// The characters of a text, one code point each.
QList<QStringView> characters(QStringView text);

} // namespace Gbk
