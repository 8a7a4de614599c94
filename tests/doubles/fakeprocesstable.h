#pragma once

#include "platform/processtable.h"

#include <QSet>

// Processes in memory: terminate removes one, unless its pid is in `refuse`.
class FakeProcessTable : public ProcessTable
{
public:
    QList<Process> processes;
    QSet<qint64> refuse;
    QList<qint64> ended;

    QList<Process> list() override { return processes; }
    bool terminate(const Process &process) override
    {
        if (refuse.contains(process.pid))
            return false;
        ended.append(process.pid);
        processes.removeIf([&](const Process &p) { return p.pid == process.pid; });
        return true;
    }
};
