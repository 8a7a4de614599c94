#pragma once

#include <QList>
#include <QString>

// The running processes, as the program guard sees them, and the one way to end one.
class ProcessTable
{
public:
    struct Process
    {
        qint64 pid = 0;
        QString name; // the executable's file name in upper case
        bool mayEnd = false; // false for everything the guard must leave alone
    };

    virtual ~ProcessTable() = default;

    // Every running process the system lets the program see, in the system's order.
    virtual QList<Process> list() = 0;
    // Ends the process; false when it may not be ended or the system refused.
    virtual bool terminate(const Process &process) = 0;
};
