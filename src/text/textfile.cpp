#include "text/textfile.h"

#include "text/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool openRegular(QFile &file, const QString &path)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer; the type is then checked on
    // what was opened, not on the name, which could change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool isOtherThanFile(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::optional<QStringList> readLines(const QString &path, qsizetype maxLines, Trim trim,
                                     QByteArray *rest)
{
    QFile file;
    if (!openRegular(file, path))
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
    if (rest)
        *rest = file.readAll();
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
    // What cannot be read was never loaded: replacing it would lose all it holds.
    if (QFileInfo::exists(path) || isOtherThanFile(path)) {
        QFile existing;
        if (!openRegular(existing, path))
            return false;
    }
    clearReadOnly(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write() only fills a buffer; the disk's answer comes with the flush. A failed flush must
    // stop the commit here: the save file would otherwise put the short copy in the old file's
    // place.
    if (file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray encodeLines(const QStringList &lines)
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

QByteArray linesAfter(const QString &path, qsizetype taken)
{
    QByteArray rest;
    if (!readLines(path, qMax<qsizetype>(taken, 0), Trim::Spaces, &rest))
        return QByteArray();
    return rest;
}

bool writeLinesKeeping(const QString &path, const QStringList &lines, const QByteArray &untaken)
{
    QByteArray bytes = encodeLines(lines) + untaken;
    if (!untaken.isEmpty() && !untaken.endsWith('\n') && !untaken.endsWith('\r'))
        bytes += "\r\n";
    return writeBytes(path, bytes);
}

bool appendLine(const QString &path, const QString &line)
{
    QByteArray bytes;
    QFile existing;
    if (QFileInfo::exists(path)) {
        if (!openRegular(existing, path))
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
