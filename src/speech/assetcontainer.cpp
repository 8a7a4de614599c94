#include "speech/assetcontainer.h"

#include "platform/machinestore.h"
#include "speech/textdigest.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <limits>

using namespace Qt::StringLiterals;

namespace AssetContainer {

namespace {

constexpr int kKeyLength = 15;
constexpr QByteArrayView kTag = "miroka";

// The leading decimal number of text; empty when it does not start with a digit or overflows.
std::optional<qint64> leadingNumber(QByteArrayView text)
{
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (i == 0)
        return std::nullopt;
    return value;
}

// A whole field that must be a decimal number, spaces around it allowed.
std::optional<qint64> wholeNumber(QByteArrayView text)
{
    text = text.trimmed();
    auto value = leadingNumber(text);
    if (!value || QByteArray::number(*value).size() != text.size())
        return std::nullopt;
    return value;
}

bool readAt(QFile &file, qint64 position, qint64 size, QByteArray &out)
{
    if (position < 0 || size < 0 || position + size > file.size() || !file.seek(position))
        return false;
    out = file.read(size);
    return out.size() == size;
}

std::optional<PayloadSpan> locate(QFile &file, QByteArrayView key)
{
    const qint64 n = file.size();
    QByteArray bytes;
    if (n < kLengthFieldSize || !readAt(file, n - kLengthFieldSize, kLengthFieldSize, bytes))
        return std::nullopt;
    const auto trailerSize = leadingNumber(scramble(bytes, key));
    if (!trailerSize || *trailerSize < kLengthFieldSize || *trailerSize > n)
        return std::nullopt;
    if (!readAt(file, n - *trailerSize, *trailerSize, bytes))
        return std::nullopt;
    const QByteArray trailer = scramble(bytes, key);
    const QList<QByteArray> fields = trailer.split('|');
    if (fields.size() < 2)
        return std::nullopt;
    const QByteArrayView field = fields[1];
    const qsizetype comma = field.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const auto start = wholeNumber(field.first(comma));
    const auto length = wholeNumber(field.sliced(comma + 1));
    // The payload lies in front of the trailer: a span that runs past the end or into the
    // trailer itself is a damaged container, not a payload.
    if (!start || !length || *start < 1 || *start - 1 > n - *trailerSize - *length)
        return std::nullopt;
    return PayloadSpan {*start, *length};
}

} // namespace

bool isValidKey(QByteArrayView key)
{
    if (key.size() != kKeyLength)
        return false;
    for (char c : key)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray keyFrom(MachineStore *store)
{
    if (store) {
        if (const auto stored = store->read(QString::fromLatin1(kKeySettingName))) {
            const QByteArray key = stored->trimmed().toLatin1();
            if (isValidKey(key))
                return key;
        }
    }
    return kDefaultKey.toByteArray();
}

QByteArray scramble(QByteArrayView text, QByteArrayView key)
{
    QByteArray out(text.data(), text.size());
    if (!isValidKey(key))
        return out;
    qsizetype position = 0; // characters, from 1 after the increment
    for (qsizetype i = 0; i < out.size(); ++i) {
        ++position;
        const char digit = char(key[position % kKeyLength] - '0');
        const auto byte = uchar(out[i]);
        // A GBK lead byte followed by a trail byte is one character: the low byte of its code is
        // the trail byte, so that is the one the key digit changes.
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < out.size() && uchar(out[i + 1]) >= 0x40
            && uchar(out[i + 1]) != 0x7F && uchar(out[i + 1]) <= 0xFE) {
            ++i;
        }
        out[i] = char(out[i] ^ digit);
    }
    return out;
}

std::optional<PayloadSpan> locatePayload(const QString &containerPath, QByteArrayView key)
{
    QFile file(containerPath);
    if (!isValidKey(key) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return locate(file, key);
}

std::optional<QByteArray> readPayload(const QString &containerPath, QByteArrayView key)
{
    QFile file(containerPath);
    if (!isValidKey(key) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto span = locate(file, key);
    QByteArray payload;
    if (!span || !readAt(file, span->start - 1, span->length, payload))
        return std::nullopt;
    return payload;
}

bool ExtractContainer(const QString &containerPath, const QString &folder,
                      const QString &workingCopyName, QByteArrayView key)
{
    if (folder.isEmpty() || workingCopyName.isEmpty() || workingCopyName.contains(u'/'))
        return false;
    QFile file(containerPath);
    if (!isValidKey(key) || !file.open(QIODevice::ReadOnly))
        return false;
    const auto span = locate(file, key);
    if (!span || !file.seek(span->start - 1))
        return false;

    // The database payload is tens of megabytes: copy it in pieces, into a new file that replaces
    // the old working copy only when complete.
    const QString target = QDir(folder).filePath(workingCopyName);
    TextFile::clearReadOnly(target);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 left = span->length; left > 0;) {
        const QByteArray piece = file.read(qMin(left, kChunk));
        if (piece.isEmpty() || out.write(piece) != piece.size()) {
            out.cancelWriting();
            return false;
        }
        left -= piece.size();
    }
    return out.commit();
}

QString animationFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"61524903/c9a4e1f07b3d26a8e5f0b7c3a1d9e462"_s);
}

QString animationContainerPath(const QString &programFolder, QStringView character)
{
    return QDir(animationFolder(programFolder)).filePath(TextDigest(character));
}

QByteArray trailer(qint64 payloadSize, QByteArrayView key)
{
    // Field 0 names the format, field 1 is the span; the closing "|" keeps the scrambled length
    // field, which the trailer reader unscrambles as garbage, out of field 1.
    const QByteArray fields = kTag.toByteArray() + "|1," + QByteArray::number(payloadSize) + '|';
    const qsizetype trailerSize = fields.size() + kLengthFieldSize;
    const QByteArray lengthField
        = QByteArray::number(trailerSize).leftJustified(kLengthFieldSize, '|', true);
    return scramble(fields, key) + scramble(lengthField, key);
}

QByteArray wrap(QByteArrayView payload, QByteArrayView key)
{
    return payload.toByteArray() + trailer(payload.size(), key);
}

bool writeContainer(const QString &path, QByteArrayView payload, QByteArrayView key)
{
    if (!isValidKey(key))
        return false;
    return TextFile::writeBytes(path, wrap(payload, key));
}

} // namespace AssetContainer

namespace AssetContainer {

bool writeContainerFromFile(const QString &path, const QString &payloadFile, QByteArrayView key)
{
    QFile in(payloadFile);
    if (!isValidKey(key) || !in.open(QIODevice::ReadOnly))
        return false;
    TextFile::clearReadOnly(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty() || out.write(piece) != piece.size()) {
            out.cancelWriting();
            return false;
        }
        copied += piece.size();
    }
    const QByteArray tail = trailer(copied, key);
    if (out.write(tail) != tail.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace AssetContainer
