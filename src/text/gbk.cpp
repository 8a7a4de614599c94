/*
 * Converts between text and GBK bytes through two 64K lookup tables that are filled from iconv on
 * first use. One table maps a UTF-16 unit to its GBK code; the other maps a two-byte code back to
 * its unit. codeOf, encode and canEncode go through characters(), which splits a text into code
 * points and keeps surrogate pairs whole. decode walks the bytes one or two at a time. A character
 * above U+FFFF never has a code.
 */
#include "text/gbk.h"

#include <QStringDecoder>

#include <array>
#include <iconv.h>
#include <memory>

namespace {

// Every BMP character GBK can write, with its code, and the reverse: built once from iconv so
// that the hot lookups (readings, digests) never call into iconv.
struct Tables
{
    std::array<quint16, 0x10000> codeOfUnit{}; // 0 = no code
    std::array<char16_t, 0x10000> unitOfCode{}; // 0 = not a GBK code

    Tables()
    {
        // Bytes 1 to 0x7F map to themselves without iconv. Entry 0 stays the "no code" mark, so
        // codeOf treats U+0000 on its own.
        for (int b = 1; b < 0x80; ++b) {
            codeOfUnit[b] = quint16(b);
            unitOfCode[b] = char16_t(b);
        }
        // When the converter cannot be opened, only these ASCII entries exist and every other
        // character counts as having no code.
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == iconv_t(-1))
            return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char16_t out[4] = {};
                char *inp = in;
                char *outp = reinterpret_cast<char *>(out);
                size_t inLeft = 2, outLeft = sizeof out;
                // Resets the converter's state before each pair, so a failed pair cannot affect
                // the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // A pair counts only when both bytes are consumed and exactly one UTF-16 unit (two
                // bytes) comes out. A pair that yields a surrogate pair leaves outLeft at 4 and is
                // skipped.
                if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0
                    || outLeft != sizeof out - 2)
                    continue;
                const quint16 code = quint16(lead << 8 | trail);
                unitOfCode[code] = out[0];
                // The first code met in lead/trail order keeps the unit, so encode gives one fixed
                // code when several codes decode to the same unit.
                if (codeOfUnit[out[0]] == 0)
                    codeOfUnit[out[0]] = code;
            }
        }
        iconv_close(cd);
    }
};

const Tables &tables()
{
    // A function-local static: it is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const Tables t;
    return t;
}

} // namespace

namespace Gbk {

int codeOf(char32_t character)
{
    if (character == 0)
        return 0;
    if (character > 0xFFFF)
        return -1;
    const quint16 code = tables().codeOfUnit[character];
    return code == 0 ? -1 : code;
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QStringView ch : characters(text)) {
        // A surrogate pair becomes a code point above 0xFFFF, so codeOf gives -1 and the character
        // is written as "?".
        const int code = codeOf(ch.size() == 1 ? char32_t(ch[0].unicode()) : ch.toUcs4().value(0));
        if (code < 0)
            out.append('?');
        else if (code < 0x100)
            out.append(char(code));
        else {
            // Lead byte first: code 0xB0A1 gives the bytes B0 A1.
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    const Tables &t = tables();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            continue;
        }
        // A lead byte at the end, or a pair that is not in the table, gives U+FFFD and consumes
        // only the lead byte, so the next byte is read again on its own.
        if (i + 1 < bytes.size()) {
            const char16_t unit = t.unitOfCode[quint16(b << 8 | uchar(bytes[i + 1]))];
            if (unit != 0) {
                out.append(QChar(unit));
                ++i;
                continue;
            }
        }
        out.append(QChar(QChar::ReplacementCharacter));
    }
    return out;
}

bool canEncode(QStringView text)
{
    for (QStringView ch : characters(text)) {
        // A surrogate pair fails at once. Empty text gives true.
        if (ch.size() != 1 || codeOf(ch[0].unicode()) < 0)
            return false;
    }
    return true;
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    // A lone high surrogate counts as a character of one unit.
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return text.first(2);
    return text.first(1);
}

QList<QStringView> characters(QStringView text)
{
    QList<QStringView> out;
    out.reserve(text.size());
    while (!text.isEmpty()) {
        const QStringView ch = firstCharacter(text);
        out.append(ch);
        text = text.sliced(ch.size());
    }
    return out;
}

} // namespace Gbk
