#include "memorydatabase.h"

#include "memoryschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// What every SQLite file starts with; anything else is not a database at all.
constexpr char kSqliteHeader[] = "SQLite format 3";
constexpr qint64 kSqliteHeaderSize = 100;

// Another copy of the program may be in the middle of its own write: wait for it rather than
// drop the review.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kSqliteBusy = 5;
constexpr int kWalAttempts = 200;
constexpr int kWalRetryMs = 10;

enum class HeaderCheck { NoFile, Empty, Sqlite, NotSqlite };

HeaderCheck checkHeader(const QString &file)
{
    QFile f(file);
    if (!f.exists())
        return HeaderCheck::NoFile;
    if (f.size() == 0)
        return HeaderCheck::Empty;
    if (!f.open(QIODevice::ReadOnly))
        return HeaderCheck::NotSqlite;
    const QByteArray start = f.read(kSqliteHeaderSize);
    if (start.size() < kSqliteHeaderSize
        || !start.startsWith(QByteArray(kSqliteHeader, sizeof kSqliteHeader)))
        return HeaderCheck::NotSqlite;
    return HeaderCheck::Sqlite;
}

// SQLITE_CORRUPT and SQLITE_NOTADB, whatever the extended code: the file itself is bad.
bool isDamage(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

} // namespace

MemoryDatabase::MemoryDatabase()
    : m_connectionName(u"miroka-memory-"_s + QString::number(quintptr(this), 16))
{
}

MemoryDatabase::~MemoryDatabase()
{
    close();
}

QString MemoryDatabase::fileIn(const QString &userFolder)
{
    return QDir(userFolder).filePath(kFileName.toString());
}

bool MemoryDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

QSqlDatabase MemoryDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void MemoryDatabase::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool MemoryDatabase::fail(const QString &what)
{
    m_lastError = what;
    return false;
}

bool MemoryDatabase::fail(const QSqlError &error)
{
    m_damaged = m_damaged || isDamage(error);
    return fail(error.text());
}

bool MemoryDatabase::connect(const QString &file, Access access)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(file);
    QString options = u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(kBusyTimeoutMs);
    if (access == Access::ReadOnly)
        options += u";QSQLITE_OPEN_READONLY"_s;
    db.setConnectOptions(options);
    if (!db.open())
        return fail(db.lastError().text());
    return true;
}

MemoryDatabase::Kind MemoryDatabase::inspect()
{
    QSqlQuery q(connection());
    // Reading the schema fails on a damaged first page or schema table.
    // Only SQLite's word that the file is bad sets it aside: a file busy or unreadable for a
    // moment is the child's memory all the same.
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s) || !q.next()) {
        fail(q.lastError());
        return isDamage(q.lastError()) ? Kind::Damaged : Kind::Unreadable;
    }
    const int objects = q.value(0).toInt();
    if (!q.exec(u"PRAGMA application_id"_s) || !q.next()) {
        fail(q.lastError());
        return isDamage(q.lastError()) ? Kind::Damaged : Kind::Unreadable;
    }
    const int id = q.value(0).toInt();
    if (id == kApplicationId) {
        // Damage past the first page shows only when read: look at every page once now, rather
        // than lose a review to it later.
        if (!q.exec(u"PRAGMA quick_check(1)"_s) || !q.next()) {
            fail(q.lastError());
            return isDamage(q.lastError()) ? Kind::Damaged : Kind::Unreadable;
        }
        if (q.value(0).toString() != u"ok"_s) {
            fail(q.value(0).toString());
            return Kind::Damaged;
        }
        return Kind::Ours;
    }
    if (id == 0 && objects == 0)
        return Kind::Empty;
    return Kind::Foreign;
}

bool MemoryDatabase::prepareForWriting()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // WAL: a reader never blocks the one writer, and a killed program loses no committed review;
    // NORMAL syncs at checkpoints only, which a power cut alone can undo. The mode stays with the
    // file; switching takes the file for itself, which SQLite does not wait for: when another
    // copy of the program is making the same new file, try again until it is done.
    for (int attempt = 0;; ++attempt) {
        if (q.exec(u"PRAGMA journal_mode=WAL"_s) && q.next()
            && q.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0)
            break;
        const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
        if (code != kSqliteBusy || attempt == kWalAttempts)
            return fail(QSqlError(u"WAL"_s, q.lastError().text()));
        q.finish();
        QThread::msleep(kWalRetryMs);
    }
    if (!q.exec(u"PRAGMA synchronous=NORMAL"_s))
        return fail(q.lastError());
    q.finish();
    return write([&] {
        QSqlQuery step(db);
        if (!step.exec(u"PRAGMA user_version"_s) || !step.next())
            return fail(step.lastError());
        const int version = step.value(0).toInt();
        step.finish();
        if (version >= MemorySchema::latestVersion())
            return true; // up to date, or written by a newer program that kept our tables
        for (const MemorySchema::Step &s : MemorySchema::steps()) {
            if (s.version <= version)
                continue;
            for (const QString &statement : s.statements)
                if (!step.exec(statement))
                    return fail(step.lastError());
        }
        if (!step.exec(u"PRAGMA application_id="_s + QString::number(kApplicationId))
            || !step.exec(u"PRAGMA user_version="_s
                          + QString::number(MemorySchema::latestVersion())))
            return fail(step.lastError());
        return true;
    });
}

QString MemoryDatabase::setAside()
{
    close();
    QString aside = m_file + u".bak"_s;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_file + u'.' + QString::number(n) + u".bak"_s;
    if (!QFile::rename(m_file, aside)) {
        fail(u"cannot rename "_s + m_file);
        return {};
    }
    // The journal belongs to the old file: left here it would be read into the new one.
    if (QFileInfo::exists(m_file + u"-wal"_s))
        QFile::rename(m_file + u"-wal"_s, aside + u"-wal"_s);
    QFile::remove(m_file + u"-shm"_s);
    return aside;
}

MemoryDatabase::Opening MemoryDatabase::open(const QString &file, Access access)
{
    close();
    m_file = file;
    m_lastError.clear();
    m_damaged = false;
    Opening opening;
    const HeaderCheck header = checkHeader(file);

    if (access == Access::ReadOnly) {
        if (header == HeaderCheck::NoFile || header == HeaderCheck::Empty) {
            opening.error = u"no memory file: "_s + file;
        } else if (header == HeaderCheck::NotSqlite) {
            opening.error = u"not a memory file: "_s + file;
        } else if (connect(file, access) && inspect() == Kind::Ours) {
            opening.outcome = Outcome::Opened;
        } else {
            opening.error = m_lastError.isEmpty() ? u"not a memory file: "_s + file : m_lastError;
            close();
        }
        return opening;
    }

    bool fresh = header == HeaderCheck::NoFile || header == HeaderCheck::Empty;
    bool bad = header == HeaderCheck::NotSqlite;
    if (!fresh && !bad) {
        if (!connect(file, access)) {
            opening.error = m_lastError;
            return opening;
        }
        const Kind kind = inspect();
        if (kind == Kind::Unreadable) {
            opening.error = m_lastError;
            close();
            return opening;
        }
        bad = kind == Kind::Damaged || kind == Kind::Foreign;
        fresh = kind == Kind::Empty;
    }
    if (!bad) {
        if (!isOpen() && !connect(file, access)) {
            opening.error = m_lastError;
            return opening;
        }
        if (prepareForWriting()) {
            opening.outcome = fresh ? Outcome::Created : Outcome::Opened;
            return opening;
        }
        // A file that fails only when written to is damaged too (a page the schema read missed).
        bad = m_damaged;
    }
    if (bad) {
        opening.asideFile = setAside();
        if (!opening.asideFile.isEmpty() && connect(file, access) && prepareForWriting()) {
            opening.outcome = Outcome::SetAside;
            return opening;
        }
    }
    opening.error = m_lastError;
    close();
    return opening;
}

bool MemoryDatabase::write(const std::function<bool()> &work)
{
    QSqlQuery q(connection());
    // IMMEDIATE takes the write lock before reading, so a state read inside is still current
    // when it is written back, whatever another copy of the program does meanwhile.
    if (!q.exec(u"BEGIN IMMEDIATE"_s))
        return fail(q.lastError());
    if (!work()) {
        q.exec(u"ROLLBACK"_s);
        return false;
    }
    if (!q.exec(u"COMMIT"_s)) {
        const QSqlError error = q.lastError();
        q.exec(u"ROLLBACK"_s);
        return fail(error);
    }
    return true;
}
