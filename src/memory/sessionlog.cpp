/*
 * Writes the session log to the child's memory file over its own MemoryDatabase connection, with
 * prepared statements made on open and dropped before that connection closes. m_session and m_stay
 * hold the row ids of the open session and the open stay, 0 when none, taken from lastInsertId.
 * endSession and beginActivity end the open stay in the same transaction as their own write, so a
 * stay's end and what follows it share one timestamp. close forgets both ids without writing,
 * leaving those rows with NULL ends.
 */
#include "sessionlog.h"

#include "platform/clock.h"

#include <QSqlQuery>
#include <QVariant>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Named
{
    Activity activity;
    QStringView name;
};

// The one mapping between Activity and its stored text, read both ways by nameOf and
// activityNamed; an activity not listed here gets an empty name.
constexpr std::array<Named, 6> kNames {{
    {Activity::Main, u"main"},
    {Activity::Reading, u"reading"},
    {Activity::Practice, u"practice"},
    {Activity::Quiz, u"quiz"},
    {Activity::Arithmetic, u"arithmetic"},
    {Activity::Desk, u"desk"},
}};

} // namespace

// Prepared once per opening: an event is one or two short statements on the window's thread.
struct SessionLog::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : login(db), logout(db), stayStart(db), stayEnd(db), arithmetic(db)
    {
        login.prepare(u"INSERT INTO sessions (login) VALUES (?)"_s);
        logout.prepare(u"UPDATE sessions SET logout = ? WHERE id = ?"_s);
        stayStart.prepare(u"INSERT INTO activities (session, activity, start) VALUES (?, ?, ?)"_s);
        stayEnd.prepare(u"UPDATE activities SET end = ? WHERE id = ?"_s);
        arithmetic.prepare(
            u"INSERT INTO arithmetic (time, drill, right, total) VALUES (?, ?, ?, ?)"_s);
    }
    QSqlQuery login, logout, stayStart, stayEnd, arithmetic;
};

SessionLog::SessionLog(const Clock &clock) : m_clock(clock)
{
}

SessionLog::~SessionLog()
{
    close();
}

QString SessionLog::nameOf(Activity activity)
{
    for (const Named &n : kNames)
        if (n.activity == activity)
            return n.name.toString();
    return {};
}

bool SessionLog::activityNamed(const QString &name, Activity &activity)
{
    for (const Named &n : kNames)
        if (n.name == name) {
            activity = n.activity;
            return true;
        }
    return false;
}

MemoryDatabase::Opening SessionLog::open(const QString &userFolder)
{
    close();
    MemoryDatabase::Opening opening = m_database.open(MemoryDatabase::fileIn(userFolder));
    if (m_database.isOpen())
        m_sql = std::make_unique<Statements>(m_database.connection());
    return opening;
}

void SessionLog::close()
{
    // Forgotten without a write, so the open rows keep NULL ends as after a kill.
    m_session = 0;
    m_stay = 0;
    m_sql.reset(); // the statements go before their connection
    m_database.close();
}

bool SessionLog::isOpen() const
{
    return m_sql && m_database.isOpen();
}

bool SessionLog::beginSession()
{
    if (!isOpen())
        return false;
    // A second login first logs the current session out.
    if (inSession())
        endSession();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    QSqlQuery &q = m_sql->login;
    return m_database.write([&] {
        q.bindValue(0, now);
        if (!q.exec())
            return m_database.fail(q.lastError());
        // The new rowid becomes the session id; stays begun from now on store it.
        m_session = q.lastInsertId().toLongLong();
        return true;
    });
}

bool SessionLog::endSession()
{
    if (!isOpen() || !inSession())
        return false;
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    QSqlQuery &q = m_sql->logout;
    const bool written = m_database.write([&] {
        if (!closeStay(now))
            return false;
        q.bindValue(0, now);
        q.bindValue(1, m_session);
        return q.exec() || m_database.fail(q.lastError());
    });
    // Whatever the file said, the session is over for this run.
    m_session = 0;
    m_stay = 0;
    return written;
}

bool SessionLog::closeStay(qint64 now)
{
    // No open stay is nothing to end, and counts as success so the caller's transaction goes on.
    if (m_stay <= 0)
        return true;
    QSqlQuery &q = m_sql->stayEnd;
    q.bindValue(0, now);
    q.bindValue(1, m_stay);
    return q.exec() || m_database.fail(q.lastError());
}

bool SessionLog::beginActivity(Activity activity)
{
    if (!isOpen())
        return false;
    // The same activity already open adds no row; a different one, or none open, starts a new
    // stay.
    if (inActivity() && m_activity == activity)
        return true;
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    QSqlQuery &q = m_sql->stayStart;
    const bool written = m_database.write([&] {
        if (!closeStay(now))
            return false;
        // A stay begun outside any session stores NULL for its session.
        q.bindValue(0, m_session > 0 ? QVariant(m_session) : QVariant());
        q.bindValue(1, nameOf(activity));
        q.bindValue(2, now);
        if (!q.exec())
            return m_database.fail(q.lastError());
        m_stay = q.lastInsertId().toLongLong();
        return true;
    });
    // On failure the transaction is rolled back, so the old stay is still open in the file and
    // m_stay and m_activity still name it.
    if (written)
        m_activity = activity;
    return written;
}

bool SessionLog::endActivity()
{
    if (!isOpen() || !inActivity())
        return false;
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    const bool written = m_database.write([&] { return closeStay(now); });
    // Cleared even when the write failed, so that stay's end stays NULL in the file.
    m_stay = 0;
    return written;
}

bool SessionLog::recordArithmetic(const QString &drill, int right, int total)
{
    // Rejects counts the arithmetic table cannot hold sensibly: total 0, a negative right, or 11
    // right of 10.
    if (!isOpen() || total <= 0 || right < 0 || right > total)
        return false;
    QSqlQuery &q = m_sql->arithmetic;
    q.bindValue(0, m_clock.now().toMSecsSinceEpoch());
    q.bindValue(1, drill);
    q.bindValue(2, right);
    q.bindValue(3, total);
    // A single statement is a transaction of its own.
    return q.exec() || m_database.fail(q.lastError());
}
