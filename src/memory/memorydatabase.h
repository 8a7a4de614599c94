#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// One child's memory file, user/<name>/memory.sqlite: an SQLite database in WAL mode that
// several copies of the program may hold open at once. It opens the file, keeps a damaged or
// foreign file aside as .bak and starts a fresh one, brings the tables up to date through the
// schema steps (memoryschema.h), and runs each write as one transaction.
class MemoryDatabase
{
public:
    static constexpr QStringView kFileName = u"memory.sqlite";
    // Marks the file as ours in SQLite's header ("MiRk").
    static constexpr int kApplicationId = 0x4d69526b;

    enum class Access { ReadWrite, ReadOnly };

    enum class Outcome {
        Opened, // the child's existing memory
        Created, // no memory yet: a new, empty one
        SetAside, // the file was damaged or not ours: kept as asideFile, a new one started
        Failed, // nothing usable (error says why); the store records nothing
    };
    struct Opening
    {
        Outcome outcome = Outcome::Failed;
        QString asideFile;
        QString error;
    };

    MemoryDatabase();
    ~MemoryDatabase();
    MemoryDatabase(const MemoryDatabase &) = delete;
    MemoryDatabase &operator=(const MemoryDatabase &) = delete;

    // <userFolder>/memory.sqlite.
    static QString fileIn(const QString &userFolder);

    // Opens the file, creating it when missing. ReadOnly never creates, sets aside or changes
    // anything: a missing, damaged or foreign file is Failed.
    Opening open(const QString &file, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const;
    QString file() const { return m_file; }

    // The open connection, for the tables' own statements.
    QSqlDatabase connection() const;

    // Runs work as one write transaction; another copy's transaction is waited for, not lost.
    // work returns false to roll back. False when the transaction could not be made.
    bool write(const std::function<bool()> &work);

    QString lastError() const { return m_lastError; }
    // Keeps a failed statement's error as the last error, for the tables' own statements;
    // returns false, to be returned from write's work.
    bool fail(const QSqlError &error);

private:
    enum class Kind { Ours, Empty, Foreign, Damaged, Unreadable };
    bool connect(const QString &file, Access access);
    Kind inspect();
    bool prepareForWriting();
    QString setAside();
    bool fail(const QString &what);

    QString m_connectionName;
    QString m_file;
    QString m_lastError;
    bool m_damaged = false; // an SQL error said the file itself is bad
};
