#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The timed events of the current user: at most 100 entries, each one text of fields separated
// by "#": date#time#payload#kind once, D#time#payload#kind every day, M#day#time#payload#kind
// every month, W#weekdays#time#payload#kind every week (0 Sunday … 6 Saturday). Stored in the
// user's Time.dat, one entry a line.
class TimedEvents
{
public:
    static constexpr int kCapacity = 100;
    static constexpr auto kFileName = u"Time.dat";

    enum Kind { Reminder = 0, Program = 1, WebPage = 2, PowerOff = 3 };
    enum class Repetition { Once, Daily, Monthly, Weekly };

    struct Due
    {
        int kind = 0;
        QString payload;
        bool operator==(const Due &) const = default;
    };
    // A one-time event whose moment passed without it firing.
    struct Expired
    {
        QString date;
        QString time;
        QString payload;
    };
    struct CheckResult
    {
        QList<Expired> expired;
        bool rewriteFailed = false;
        // Where the check goes on once the window of the event that held it has closed; -1 when
        // the check is complete.
        qsizetype resumeAt = -1;
    };

    static QString filePath(const QString &userFolder);

    // Fills the table from the file; a missing file leaves it empty. The first empty line ends
    // the list, as it does in the table.
    void LoadTimedEvents(const QString &path);
    // Writes the table, one entry a line, atomically; false when the file cannot be written.
    bool save(const QString &path) const;

    const QStringList &entries() const { return m_entries; }
    // The settings window's list becomes the table (the first 100 entries).
    void replace(const QStringList &entries);

    // One check from the entry at from: fires the due events in table order and removes
    // one-time events whose moment has come, rewriting the file at path after each removal. An
    // event fires on the first check that sees its moment passed, within the minute after it;
    // a repeating one once for each moment, and only for moments since the first check.
    // The clock is read anew for every entry. fire answers true when the event holds the check (it shows a
    // window): the check then stops after that entry and says where it goes on (resumeAt).
    CheckResult CheckTimedEvents(const std::function<QDateTime()> &now,
                                 const std::function<bool(int kind, const QString &payload)> &fire,
                                 const QString &path, qsizetype from = 0);

    // Counts the replacements of the table: a held check does not go on in a table that was
    // replaced while its event was shown.
    quint64 generation() const { return m_generation; }

    // The events whose moment is that second, without removing anything.
    QList<Due> dueAt(const QDateTime &now) const;

    // The entry texts the settings window adds. time is "hour:minute:00" as typed.
    static QString entryText(Repetition repetition, const QString &dateOrDay,
                             const QString &weekdays, const QString &time, const QString &payload,
                             int kind);
    // Days of a month of the Gregorian calendar; 30 when no month (0) is chosen. February
    // without a year (0) counts 28 days.
    static int daysInMonth(int year, int month);

private:
    enum class Match { None, Fire, FireAndRemove, Remove };
    // since: the moments up to it were already seen by a check. A repeating entry's moment that
    // fires goes to moment.
    static Match examine(const QString &entry, const QDateTime &now, const QDateTime &since,
                         Due &due, QDateTime &moment);

    QStringList m_entries;
    // What the loader did not take (from a blank line on, or past the capacity), written back as
    // it stood: a rewrite must not lose a parent's events the table never held.
    QByteArray m_untaken;
    quint64 m_generation = 0;
    // The first check looks back one second only: a program started after an event's moment
    // does not fire it late.
    QDateTime m_watchingSince;
    // The moment each repeating entry last fired, so that the checks of its minute fire it once.
    QHash<QString, QDateTime> m_fired;
};
