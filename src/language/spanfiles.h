#pragma once

#include <QString>

// Lets SQLite read a database that sits inside a larger file (the payload of an asset
// container) where it lies, read-only, so that no copy of it is ever written. The database is
// opened through a URI naming a span of the file: SQLite sees the bytes offset .. offset+length-1
// as the whole database file and can neither write nor lock it.
namespace SpanFiles {

// The name the reader is registered under with SQLite.
inline constexpr char kVfsName[] = "miroka-span";

// Registers the reader with SQLite (once per process). False when SQLite refused it.
bool registerWithSqlite();

// The URI that opens the span of the file as a read-only, unchanging database (for Qt's SQLite
// driver with the option QSQLITE_OPEN_URI). The path is made absolute and percent-encoded.
QString uri(const QString &file, qint64 offset, qint64 length);

} // namespace SpanFiles
