#pragma once

#include "platform/processtable.h"

#include <QSet>
#include <optional>
#include <sys/types.h>

// The process table read from /proc. Only the user's own programs may ever be ended: never a
// process of another user, never this program or one of its ancestors, and, while the program
// runs as root, nothing at all unless MIROKA_GUARD_ROOT=<pid> confines the guard to the
// descendants of that process. The confinement holds for every user when it is set.
class ProcProcessTable : public ProcessTable
{
public:
    static constexpr auto kConfinementVariable = "MIROKA_GUARD_ROOT";

    // Reads the confinement from the environment; procRoot is /proc except in tests.
    explicit ProcProcessTable(QString procRoot = QStringLiteral("/proc"));

    QList<Process> list() override;
    bool terminate(const Process &process) override;

    // The confining process, when MIROKA_GUARD_ROOT holds a valid pid.
    std::optional<qint64> confinement() const { return m_confinement; }

    // The upper-case file name of a process: its executable's name, else its command name.
    QString nameOf(qint64 pid) const;

private:
    struct Status
    {
        qint64 parent = 0;
        uid_t uid = 0;
        quint64 startTime = 0;
        bool ended = false; // a zombie: gone, only not yet reaped
    };
    std::optional<Status> statusOf(qint64 pid) const;
    bool mayEnd(qint64 pid, const Status &status, const QHash<qint64, qint64> &parents) const;

    QString m_proc;
    qint64 m_self;
    uid_t m_uid;
    std::optional<qint64> m_confinement;
    QSet<qint64> m_ancestors;
    // The processes the last listing found endable, with their start times: a pid that was not
    // endable then, or was reused since, is never ended.
    QHash<qint64, quint64> m_endable;
};
