#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class MachineStore;

// Asset containers: a file that carries a payload (an animation, the database) and, at its end,
// a trailer that tells where the payload lies. The trailer and its last 10 bytes, the length
// field, are scrambled with a 15-digit key:
//
//   [ ... payload at bytes S .. S+K-1 (counted from 1) ... ][ trailer: "tag|S,K|" + length field ]
//
// The length field, unscrambled, starts with T, the trailer's size in bytes; the trailer,
// unscrambled from its own first byte, is a list of "|"-separated fields whose field 1 is "S,K".
// The generator writes the containers with writeContainer(), the program reads them with
// ExtractContainer(), so both always use the same layout and key.
namespace AssetContainer {

// The machine setting "ContainerKey" and its default value. The key only keeps the trailer from
// being read at a glance, it protects nothing: anyone can read it from the program.
inline constexpr QByteArrayView kKeySettingName = "ContainerKey";
inline constexpr QByteArrayView kDefaultKey = "418270395162837";

// The container key of the machine settings (the generator that writes the containers and the
// program that reads them both take it from there); the default when the store is null, holds
// no key, or holds anything but 15 decimal digits (spaces around them are ignored).
QByteArray keyFrom(MachineStore *store);

inline constexpr int kLengthFieldSize = 10;

// True for exactly 15 decimal digits.
bool isValidKey(QByteArrayView key);

// Scrambles or unscrambles a text of the Chinese code page (the operation is its own inverse):
// the character at position i (from 1) is combined by exclusive or with key digit
// (i mod 15) + 1. A two-byte character counts as one position; only its code's low byte changes.
QByteArray scramble(QByteArrayView text, QByteArrayView key);

// Where a container's payload lies: start (from 1) and length in bytes.
struct PayloadSpan
{
    qint64 start = 0;
    qint64 length = 0;
};

// Reads and checks the trailer. Empty when the file is missing, unreadable or its trailer does not
// parse or points outside the part of the file in front of the trailer.
std::optional<PayloadSpan> locatePayload(const QString &containerPath, QByteArrayView key);

// The payload bytes, or an empty optional on any error.
std::optional<QByteArray> readPayload(const QString &containerPath, QByteArrayView key);

// Writes the payload of the container as folder/workingCopyName, replacing any file there.
// False on any error (missing container, trailer that does not parse, failed write); nothing is
// reported. The folder is the program's private temporary folder (PrivateTempFolder).
bool ExtractContainer(const QString &containerPath, const QString &folder,
                      const QString &workingCopyName, QByteArrayView key);

// The animation folder inside the program folder and the container of one character in it, named
// by the text digest of the character itself.
QString animationFolder(const QString &programFolder);
QString animationContainerPath(const QString &programFolder, QStringView character);

// The container bytes for a payload: the payload (starting at byte 1) followed by the trailer.
QByteArray wrap(QByteArrayView payload, QByteArrayView key);
// The trailer that follows a payload of that size starting at byte 1.
QByteArray trailer(qint64 payloadSize, QByteArrayView key);
// Writes wrap(payload) to path atomically. False on failure.
bool writeContainer(const QString &path, QByteArrayView payload, QByteArrayView key);
// The same with the payload read from a file, piece by piece (the database is large).
bool writeContainerFromFile(const QString &path, const QString &payloadFile, QByteArrayView key);

} // namespace AssetContainer
