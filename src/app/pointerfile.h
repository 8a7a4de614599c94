#pragma once

#include <QCursor>
#include <QString>
#include <optional>

// A mouse pointer from a cursor file (.cur): the picture and the hot spot its header names.
namespace PointerFile {

// Empty when the file is missing or not a cursor the program can read.
std::optional<QCursor> load(const QString &path);

} // namespace PointerFile
