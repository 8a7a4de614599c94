#include "text/textfile.h"

#include "text/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

QString trimSpaces(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

namespace {

// The next line with its ending, cut at kMaxLineBytes (the rest of a longer line is skipped);
// empty at the end of the file. Read piece by piece: asking for the whole limit at once would
// take megabytes of memory for every short line.
QByteArray nextLine(QFile &file)
{
    constexpr qint64 kPiece = 4096;
    QByteArray line;
    for (;;) {
        const QByteArray piece = file.readLine(kPiece + 1); // at most kPiece bytes
        if (piece.isEmpty())
            return line;
        line.append(
            piece.first(qMin(piece.size(), qMax<qsizetype>(kMaxLineBytes - line.size(), 0))));
        if (piece.endsWith('\n'))
            return line;
    }
}

} // namespace

std::optional<QStringList> readLines(const QString &path, qsizetype maxLines, Trim trim)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    QByteArray line;
    while (maxLines < 0 || lines.size() < maxLines) {
        line = nextLine(file);
        if (line.isEmpty())
            break;
        // The ending, with any stray carriage returns before it; a trimmed line also loses the
        // spaces among them, so that no line read ends in a carriage return that a rewrite would
        // turn into a line of its own. A kept line keeps its spaces.
        while (line.endsWith('\n') || line.endsWith('\r')
               || (trim == Trim::Spaces && line.endsWith(' ')))
            line.chop(1);
        const QString decoded = Gbk::decode(line);
        lines.append(trim == Trim::Spaces ? trimSpaces(decoded) : decoded);
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return lines;
}

std::optional<QString> readFirstLine(const QString &path)
{
    auto lines = readLines(path, 1);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    return lines->first();
}

void clearReadOnly(const QString &path)
{
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    clearReadOnly(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

static QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += Gbk::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return writeBytes(path, encodeLines(lines));
}

bool appendLine(const QString &path, const QString &line)
{
    QByteArray bytes;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        bytes = existing.readAll();
        existing.close();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
    }
    bytes += encodeLines({line});
    return writeBytes(path, bytes);
}

} // namespace TextFile
