#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every loader's fuzzer shares: a private folder for the files it hands the loader, and a
// check that fails loudly (the fuzzer keeps the input that broke it).
namespace FuzzFiles {

// A folder of this process, made on first use and removed when the process ends.
QString folder();

// A path inside folder(), its parent folders made.
QString path(const QString &relative);

// A folder inside folder(), made when missing.
QString subfolder(const QString &relative);

// Writes the bytes as the whole file; aborts when it cannot (the run would test nothing).
void put(const QString &path, const uint8_t *data, size_t size);
void put(const QString &path, const QByteArray &bytes);

// The file's bytes; empty when it is missing.
QByteArray bytesOf(const QString &path);
bool exists(const QString &path);

// Stops the run with the message when the property does not hold.
void require(bool holds, const char *what);

} // namespace FuzzFiles
