#pragma once

#include "platform/processtable.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <sys/types.h>

// The process table read from /proc. It lists the user's own programs only (processes with an
// executable, run by this user), and only those may ever be ended: never a process of another
// user, never this program or one of its ancestors, never a helper the program started from its
// own folder (the web viewer and the web engine's processes under it), and, while the program
// runs as root, nothing at all unless MIROKA_GUARD_ROOT=<pid> confines the guard to the
// descendants of that process. The confinement holds for every user when it is set.
//
// The guard lists twice a second, so what each pid was is remembered (with its start time, which
// tells a reused pid) and only new processes are read in full; a known one of this user costs one
// look at its executable, which tells a program that replaced itself (exec).
class ProcProcessTable : public ProcessTable
{
public:
    static constexpr auto kConfinementVariable = "MIROKA_GUARD_ROOT";

    // Reads the confinement from the environment. procRoot is /proc and ownFolder the folder of
    // the running executable, except in tests.
    explicit ProcProcessTable(QString procRoot = QStringLiteral("/proc"),
                              QString ownFolder = QString());

    QList<Process> list() override;
    bool terminate(const Process &process) override;

    // The confining process, when MIROKA_GUARD_ROOT holds a valid pid.
    std::optional<qint64> confinement() const { return m_confinement; }

private:
    struct Status
    {
        qint64 parent = 0;
        uid_t realUid = 0;
        uid_t uid = 0; // the effective owner, or -1 when the real one differs
        quint64 startTime = 0;
        bool ended = false; // a zombie: gone, only not yet reaped
        bool kernel = false; // a kernel thread: no executable
    };
    // What a pid was when it was last read.
    struct Known
    {
        Status status;
        bool readable = false; // its status could be read
        QByteArray exe; // the executable's path as the link holds it; empty when unreadable
        QString name; // upper case; only for the user's own processes
        bool ownFolder = false; // the executable lies in the program's own folder
        quint64 watchUntil = 0; // read again on every pass until then (clock ticks since boot)
    };
    std::optional<Status> statusOf(qint64 pid) const;
    Known examine(qint64 pid) const;
    bool readAgain(qint64 pid, const Known &known, quint64 now) const;
    bool isUsers(const Known &known) const;
    bool mayEnd(qint64 pid, const Known &known) const;
    void findAncestors();

    QString m_proc;
    QString m_ownFolder;
    qint64 m_self;
    uid_t m_uid;
    std::optional<qint64> m_confinement;
    QHash<qint64, Known> m_known;
    QSet<qint64> m_ancestors;
    // The processes the last listing found endable, with their start times: a pid that was not
    // endable then, or was reused since, is never ended.
    QHash<qint64, quint64> m_endable;
};
