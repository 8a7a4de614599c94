#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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

// Reads at most maxLines lines (all when negative), each decoded from GBK and trimmed of spaces
// (unless Trim::Keep). Accepts CR LF, lone LF and a last line without an ending. Empty optional:
// unreadable.
std::optional<QStringList> readLines(const QString &path, qsizetype maxLines = -1,
                                     Trim trim = Trim::Spaces);

// The first line only, or an empty optional when the file cannot be read or has no line.
std::optional<QString> readFirstLine(const QString &path);

// Makes a file writable by its owner again before a rewrite; failures are ignored on purpose.
void clearReadOnly(const QString &path);

// Replaces the file's content by the lines, each ended by CR LF, atomically. False on failure,
// with the previous file left as it was.
bool writeLines(const QString &path, const QStringList &lines);

// Adds one line at the end, keeping what is there; the whole file is rewritten atomically.
bool appendLine(const QString &path, const QString &line);

// Writes raw bytes atomically (for files that are not line-based text).
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace TextFile
