#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct UserEntry
{
    QString name;
    QString password;
    bool operator==(const UserEntry &) const = default;
};

// The user table: at most 20 users, used from index 0 upwards without gaps, stored in
// user/user.ini as "name-password" lines (GBK, CR LF).
class UserTable
{
public:
    static constexpr int kCapacity = 20;

    // The lines of user.ini as the table reads them: split at the first "-", ending at the first
    // line whose name is empty, at most 20 entries.
    static UserTable fromLines(const QStringList &lines);
    static QString lineOf(const UserEntry &entry);

    static QString userFolderPath(const QString &programFolder); // <program>/user
    static QString listFilePath(const QString &programFolder); // <program>/user/user.ini

    // LoadUserList's file part: creates user/ when missing, then reads user.ini; a missing or
    // unreadable file gives an empty table. The lines after the entries taken (after an empty
    // name, beyond the twentieth) are kept as they stood, for save() to give back.
    static UserTable load(const QString &programFolder);

    // SaveUserList: rewrites user.ini from the table, the untaken lines after the entries; false
    // when it cannot be written.
    bool save(const QString &programFolder) const;

    const QByteArray &untakenLines() const { return m_untaken; }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool isFull() const { return count() >= kCapacity; }
    const UserEntry &at(int index) const { return m_entries.at(index); }
    const QList<UserEntry> &entries() const { return m_entries; }
    QStringList names() const;

    // Exact, case-sensitive lookup; -1 when absent.
    int indexOf(const QString &name) const;

    // Adds at the end; false when the table is full.
    bool append(const UserEntry &entry);

    // A new user at the login: appended to the table and its line to user.ini, before any lines
    // the table did not take (after them, the next load would not see it). False when the table
    // is full; a file that cannot be written still leaves the user in the table, logged in for
    // this run only.
    bool addUser(const UserEntry &entry, const QString &programFolder);

    // SetUserPassword: a no-op for an index outside the table.
    void setPassword(int index, const QString &password);

    // The table part of RemoveUser: later entries move up by one.
    void removeAt(int index);

    bool operator==(const UserTable &) const = default;

private:
    QList<UserEntry> m_entries;
    QByteArray m_untaken;
};
