#pragma once

#include "platform/processtable.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The program guard's lists and its pass over the running processes. While the lock is closed
// the main window runs a pass every 500 ms and tells the child about what was ended.
class ProgramGuard
{
public:
    // The program's updater, always allowed.
    static constexpr auto kUpdater = u"更新";

    QString allowedList; // formed anew each time the lock closes
    QString blackList; // what the guard ended, for the parent tab; never saved
    QSet<QString> announced; // names the spoken notice was made for

    // Stored mode takes the saved list (when it is not empty); real-time mode allows everything
    // running now. The program's own names and the updater are allowed in both.
    void BuildAllowedList(bool storedMode, const QString &savedList,
                          const QList<ProcessTable::Process> &running, const QStringList &ownNames);

    struct Ended
    {
        QString name;
        bool firstTime = false; // the first time this run: the notice is spoken
    };
    // One pass: ends every process that may be ended and is not allowed, in the system's
    // order. A refused end stops the pass; the next one starts over.
    QList<Ended> ScanProcesses(ProcessTable &table);
};
