/*
 * Gives every fuzz run one temporary folder, created by the first call to folder() and shared by
 * all later calls, and builds file paths and subfolders inside it. put writes an input there,
 * bytesOf and exists read it back, and require ends the process with a message when a property
 * fails.
 */
#include "fuzzfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzFiles {

QString folder()
{
    // Static, so it is made once per process and its destructor removes the folder at exit; every
    // later call returns the same path.
    static QTemporaryDir dir;
    if (!dir.isValid())
        require(false, "no temporary folder");
    return dir.path();
}

QString path(const QString &relative)
{
    const QString full = QDir(folder()).filePath(relative);
    // Only the parent folders are made here; the file itself is left for put to create.
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

QString subfolder(const QString &relative)
{
    const QString full = QDir(folder()).filePath(relative);
    QDir().mkpath(full);
    return full;
}

void put(const QString &path, const uint8_t *data, size_t size)
{
    put(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, because a file holding only part of the input would test
    // some other input.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(bytes) == bytes.size(),
            "cannot write the input file");
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    // abort rather than exit, so the fuzzer sees a crash and keeps the input.
    std::abort();
}

} // namespace FuzzFiles
