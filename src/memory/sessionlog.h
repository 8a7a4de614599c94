#pragma once

#include "memorydatabase.h"

#include <QString>
#include <memory>

class Clock;

// Where the child spends the time: the windows the report counts minutes for.
enum class Activity { Main, Reading, Practice, Quiz, Arithmetic, Desk };

// The session log in the child's memory file: logins and logouts, the stays in each activity and
// the arithmetic scores. Every event is one transaction of its own, written when it happens, so
// a killed program loses nothing already logged. It keeps a connection of its own to the file,
// beside the memory store's, so that it lives and fails apart from the reviews.
class SessionLog
{
public:
    explicit SessionLog(const Clock &clock);
    ~SessionLog();
    SessionLog(const SessionLog &) = delete;
    SessionLog &operator=(const SessionLog &) = delete;

    // Opens <userFolder>/memory.sqlite for writing, as the memory store does (a damaged file is
    // set aside by whichever opens it first).
    MemoryDatabase::Opening open(const QString &userFolder);
    // Lets the file go. A session still open stays open in the file, as after a kill: the log
    // may outlive its clock, so closing never asks the time (endSession first for a logout).
    void close();
    bool isOpen() const;

    // A login: the session that the stays belong to until endSession.
    bool beginSession();
    // A logout: the stay still open ends, then the session.
    bool endSession();
    bool inSession() const { return m_session > 0; }

    // The child is now in activity: the stay before it ends at the same moment. Beginning the
    // activity the child is already in changes nothing.
    bool beginActivity(Activity activity);
    // The child left the activity of the open stay, for nothing that is logged (a settings
    // window, say).
    bool endActivity();
    bool inActivity() const { return m_stay > 0; }
    Activity activity() const { return m_activity; }

    // A finished set of sums: right of total questions.
    bool recordArithmetic(const QString &drill, int right, int total);

    // The name an activity has in the file.
    static QString nameOf(Activity activity);
    static bool activityNamed(const QString &name, Activity &activity);

    QString lastError() const { return m_database.lastError(); }

private:
    bool closeStay(qint64 now);

    const Clock &m_clock;
    MemoryDatabase m_database;
    struct Statements;
    std::unique_ptr<Statements> m_sql;
    qint64 m_session = 0;
    qint64 m_stay = 0;
    Activity m_activity = Activity::Main;
};
