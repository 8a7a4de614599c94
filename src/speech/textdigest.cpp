#include "speech/textdigest.h"

#include "text/gbk.h"

#include <array>

namespace {

// floor(2^32 × |sin(i + 1)|), the constants of RFC 1321.
constexpr std::array<quint32, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::array<int, 64> kShift
    = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
       14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
       4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

quint32 rotateLeft(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The message value of one character: a one-byte code as it is, a two-byte code read as a
// signed 16-bit number and widened with its sign. A character without a GBK code counts as "?",
// as the code page writes it.
quint32 valueOf(QStringView character)
{
    const char32_t ucs
        = character.size() == 1 ? char32_t(character[0].unicode()) : character.toUcs4().value(0);
    int code = Gbk::codeOf(ucs);
    if (code < 0)
        code = '?';
    if (code <= 0xFF)
        return quint32(code);
    return quint32(qint32(qint16(quint16(code))));
}

} // namespace

QByteArray TextDigestMessage(QStringView text)
{
    const QList<QStringView> characters = Gbk::characters(text);
    const qsizetype n = characters.size();
    const qsizetype blocks = (n + 8) / 64 + 1;
    QByteArray message(blocks * 64, '\0');
    auto *bytes = reinterpret_cast<uchar *>(message.data());
    for (qsizetype k = 0; k < n; ++k) {
        // Shifting within a 32-bit word drops whatever passes its top byte.
        const quint32 word = valueOf(characters[k]) << (8 * (k % 4));
        const qsizetype base = k / 4 * 4;
        for (int b = 0; b < 4; ++b)
            bytes[base + b] |= uchar(word >> (8 * b));
    }
    bytes[n] |= 0x80;
    const quint64 bits = quint64(n) * 8;
    for (int b = 0; b < 8; ++b)
        bytes[blocks * 64 - 8 + b] = uchar(bits >> (8 * b));
    return message;
}

QString TextDigest(QStringView text)
{
    const QByteArray message = TextDigestMessage(text);
    const auto *bytes = reinterpret_cast<const uchar *>(message.constData());
    std::array<quint32, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (qsizetype offset = 0; offset < message.size(); offset += 64) {
        std::array<quint32, 16> m;
        for (int i = 0; i < 16; ++i) {
            const uchar *p = bytes + offset + 4 * i;
            m[i] = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        }
        quint32 a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; ++i) {
            quint32 f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const quint32 next = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    // Each state word low byte first, the words in the order A, B, C, D: the order of RFC 1321,
    // so an ASCII text's digest is its ordinary MD5.
    QByteArray digest;
    digest.reserve(16);
    for (quint32 word : state)
        for (int b = 0; b < 4; ++b)
            digest.append(char(word >> (8 * b)));
    return QString::fromLatin1(digest.toHex());
}
