#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QFile;

// The program's text files: GBK, lines ended by CR LF, every line trimmed of spaces at both ends
// when read, and every rewrite done atomically (a new file, then a rename) so that a crash while
// saving leaves the previous file whole.
namespace TextFile {

// A line longer than this is cut there when read: a stray huge file must not take the memory.
inline constexpr qsizetype kMaxLineBytes = 4 * 1024 * 1024;

// Trims spaces (only spaces, as the stored files expect) from both ends.
QString trimSpaces(QStringView text);

// Whether a read line is trimmed of spaces: most files are; the settings file keeps its text
// lines as they stand and trims where each line says.
enum class Trim { Spaces, Keep };

// Opens an existing regular file (or a link to one) for reading. Anything else, a named pipe
// or a device above all, is refused without blocking: opening a pipe waits for a writer that
// never comes.
bool openRegular(QFile &file, const QString &path);

// Whether something other than a regular file (a folder, a pipe, a device) stands at the path.
bool isOtherThanFile(const QString &path);

// Reads at most maxLines lines (all when negative), each decoded from GBK and trimmed of spaces
// (unless Trim::Keep). Accepts CR LF, lone LF and a last line without an ending. Empty optional:
// unreadable or not a regular file. With rest, the bytes after the lines read are kept there as
// they stand, so that a rewrite can give back what the reader did not take.
std::optional<QStringList> readLines(const QString &path, qsizetype maxLines = -1,
                                     Trim trim = Trim::Spaces, QByteArray *rest = nullptr);

// The first line only, or an empty optional when the file cannot be read or has no line.
std::optional<QString> readFirstLine(const QString &path);

// Makes a file writable by its owner again before a rewrite; failures are ignored on purpose.
void clearReadOnly(const QString &path);

// The lines as the files store them: GBK, each ended by CR LF.
QByteArray encodeLines(const QStringList &lines);

// Replaces the file's content by the lines, each ended by CR LF, atomically. False on failure,
// with the previous file left as it was.
bool writeLines(const QString &path, const QStringList &lines);

// The bytes after the first `taken` lines (as readLines counts them), as they stand: what a
// reader that stopped there did not take. Empty when there are none or the file cannot be read.
QByteArray linesAfter(const QString &path, qsizetype taken);

// writeLines, then the untaken bytes as they stood (their last line given an ending), so that a
// rewrite keeps what the reader skipped.
bool writeLinesKeeping(const QString &path, const QStringList &lines, const QByteArray &untaken);

// Adds one line at the end, keeping what is there; the whole file is rewritten atomically.
bool appendLine(const QString &path, const QString &line);

// Writes raw bytes atomically (for files that are not line-based text). Every byte must reach
// the disk before the new file takes the old one's place: on a full disk, or any other failure,
// the old file stays as it was and the answer is false. Something at the path that cannot be
// read as a regular file (a folder, a pipe, a file without read permission) is never replaced:
// it was never loaded, and would be lost.
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace TextFile
