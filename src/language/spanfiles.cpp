/*
 * Implements an SQLite file layer that wraps the default one. Opening a main database file yields
 * a SpanFile whose reads are shifted by the span's offset and cut at its length. Writes and
 * truncation fail, and locks do nothing. Every other file, and every call not about an open file,
 * passes straight to the default layer kept in pAppData. Each SpanFile has the real file's handle
 * placed right after it in the block SQLite allocates, which is why szOsFile adds both sizes.
 * registerWithSqlite must have succeeded before a URI from uri() is opened, and spanOpen reads the
 * offset and length that uri() writes into it.
 */
#include "language/spanfiles.h"

#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace SpanFiles {

namespace {

// An open database file: the span of the real file, and the real file's own handle, which
// SQLite's default file layer fills in behind it.
struct SpanFile
{
    // base comes first, so the sqlite3_file pointer SQLite passes in can be cast to a SpanFile.
    sqlite3_file base;
    sqlite3_int64 offset;
    sqlite3_int64 length;
    // real points into the same allocation, just past the aligned SpanFile.
    sqlite3_file *real;
};

sqlite3_vfs *root(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

SpanFile *span(sqlite3_file *file)
{
    return reinterpret_cast<SpanFile *>(file);
}

int spanClose(sqlite3_file *file)
{
    sqlite3_file *real = span(file)->real;
    // A real file whose pMethods is null is not closed.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int spanRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    const SpanFile *f = span(file);
    if (offset < 0 || amount < 0)
        return SQLITE_IOERR_READ;
    // Past the end of the span reads as past the end of a file: zeros and a short read.
    const sqlite3_int64 available
        = offset >= f->length ? 0 : qMin<sqlite3_int64>(amount, f->length - offset);
    if (available > 0) {
        const int rc
            = f->real->pMethods->xRead(f->real, buffer, int(available), f->offset + offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (available < amount) {
        std::memset(static_cast<char *>(buffer) + available, 0, size_t(amount - available));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int spanWrite(sqlite3_file *, const void *, int, sqlite3_int64)
{
    // The span is read-only, so any write fails.
    return SQLITE_IOERR_WRITE;
}

int spanTruncate(sqlite3_file *, sqlite3_int64)
{
    return SQLITE_IOERR_TRUNCATE;
}

int spanSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

// SQLite sees the span's length as the file's size.
int spanFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    *size = span(file)->length;
    return SQLITE_OK;
}

// Nothing ever writes the span, so there is nothing to lock against.
int spanLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int spanCheckReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int spanFileControl(sqlite3_file *, int, void *)
{
    // Every file control gets the answer for an unknown opcode.
    return SQLITE_NOTFOUND;
}

int spanSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = span(file)->real;
    return real->pMethods->xSectorSize(real);
}

int spanDeviceCharacteristics(sqlite3_file *)
{
    // Immutable tells SQLite the content cannot change while open.
    return SQLITE_IOCAP_IMMUTABLE;
}

// Version 1: no shared memory and no memory mapping, both of which would see the whole file.
const sqlite3_io_methods kSpanMethods = {
    1,
    spanClose,
    spanRead,
    spanWrite,
    spanTruncate,
    spanSync,
    spanFileSize,
    spanLock,
    spanLock,
    spanCheckReservedLock,
    spanFileControl,
    spanSectorSize,
    spanDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr int alignedSize(int size)
{
    // Rounds up to a multiple of 8, for example 13 to 16, so the real handle placed after it stays
    // aligned.
    return (size + 7) & ~7;
}

int spanOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_vfs *below = root(vfs);
    // Temporary files of a query go to the default layer unchanged: the storage SQLite gave us
    // is larger than what it needs.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return below->xOpen(below, name, file, flags, outFlags);
    SpanFile *f = span(file);
    // pMethods stays null until the open has fully succeeded.
    f->base.pMethods = nullptr;
    // A missing or invalid parameter gives -1, and the open then fails.
    f->offset = sqlite3_uri_int64(name, "offset", -1);
    f->length = sqlite3_uri_int64(name, "length", -1);
    // A request to write or create is refused.
    if (f->offset < 0 || f->length < 0 || (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)))
        return SQLITE_CANTOPEN;
    f->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f)
                                               + alignedSize(int(sizeof(SpanFile))));
    // The real handle's storage is zeroed before the default layer opens into it.
    std::memset(f->real, 0, size_t(below->szOsFile));
    const int rc = below->xOpen(below, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_int64 realSize = 0;
    if (f->real->pMethods->xFileSize(f->real, &realSize) != SQLITE_OK
        || f->offset > realSize - f->length) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_CANTOPEN;
    }
    f->base.pMethods = &kSpanMethods;
    return SQLITE_OK;
}

int spanDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    return root(vfs)->xDelete(root(vfs), name, syncDir);
}

int spanAccess(sqlite3_vfs *vfs, const char *name, int flags, int *result)
{
    return root(vfs)->xAccess(root(vfs), name, flags, result);
}

int spanFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return root(vfs)->xFullPathname(root(vfs), name, size, out);
}

void *spanDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return root(vfs)->xDlOpen(root(vfs), name);
}

void spanDlError(sqlite3_vfs *vfs, int size, char *message)
{
    root(vfs)->xDlError(root(vfs), size, message);
}

void (*spanDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return root(vfs)->xDlSym(root(vfs), handle, symbol);
}

void spanDlClose(sqlite3_vfs *vfs, void *handle)
{
    root(vfs)->xDlClose(root(vfs), handle);
}

int spanRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return root(vfs)->xRandomness(root(vfs), size, out);
}

int spanSleep(sqlite3_vfs *vfs, int microseconds)
{
    return root(vfs)->xSleep(root(vfs), microseconds);
}

int spanCurrentTime(sqlite3_vfs *vfs, double *now)
{
    return root(vfs)->xCurrentTime(root(vfs), now);
}

int spanGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return root(vfs)->xGetLastError ? root(vfs)->xGetLastError(root(vfs), size, out) : 0;
}

int spanCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *now)
{
    sqlite3_vfs *below = root(vfs);
    // Version 1 layers have no xCurrentTimeInt64.
    if (below->iVersion >= 2 && below->xCurrentTimeInt64)
        return below->xCurrentTimeInt64(below, now);
    double days = 0;
    const int rc = below->xCurrentTime(below, &days);
    *now = sqlite3_int64(days * 86400000.0);
    return rc;
}

} // namespace

bool registerWithSqlite()
{
    // The lambda runs once per process; later calls return its result.
    static const bool registered = [] {
        if (sqlite3_initialize() != SQLITE_OK)
            return false;
        // A layer already registered under the name counts as success.
        if (sqlite3_vfs_find(kVfsName))
            return true;
        sqlite3_vfs *below = sqlite3_vfs_find(nullptr);
        if (!below)
            return false;
        static sqlite3_vfs vfs;
        std::memset(&vfs, 0, sizeof vfs);
        vfs.iVersion = 2;
        vfs.szOsFile = alignedSize(int(sizeof(SpanFile))) + below->szOsFile;
        vfs.mxPathname = below->mxPathname;
        vfs.zName = kVfsName;
        // pAppData keeps the default layer that root() hands every forwarded call.
        vfs.pAppData = below;
        vfs.xOpen = spanOpen;
        vfs.xDelete = spanDelete;
        vfs.xAccess = spanAccess;
        vfs.xFullPathname = spanFullPathname;
        vfs.xDlOpen = spanDlOpen;
        vfs.xDlError = spanDlError;
        vfs.xDlSym = spanDlSym;
        vfs.xDlClose = spanDlClose;
        vfs.xRandomness = spanRandomness;
        vfs.xSleep = spanSleep;
        vfs.xCurrentTime = spanCurrentTime;
        vfs.xGetLastError = spanGetLastError;
        vfs.xCurrentTimeInt64 = spanCurrentTimeInt64;
        // Passing 0 keeps the span layer out of the default slot, so only the URI's vfs parameter
        // selects it.
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered;
}

QString uri(const QString &file, qint64 offset, qint64 length)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // Everything but "/" is percent-encoded, so the path cannot break the query. Read-only mode
    // and immutable match what the layer allows.
    return u"file:"_s + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
        + u"?vfs=%1&mode=ro&immutable=1&offset=%2&length=%3"_s.arg(QLatin1StringView(kVfsName))
              .arg(offset)
              .arg(length);
}

} // namespace SpanFiles
