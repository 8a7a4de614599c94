/*
 * Forms the guard's allowed list when the lock closes, then ends any running process that is not
 * on it, one pass per call. ScanProcesses reads the allowedList that BuildAllowedList filled, and
 * both keep announced and blackList from call to call.
 */
#include "lock/programguard.h"

#include "lock/programlist.h"

void ProgramGuard::BuildAllowedList(bool storedMode, const QString &savedList,
                                    const QList<ProcessTable::Process> &running,
                                    const QStringList &ownNames)
{
    if (storedMode) {
        // An empty saved list leaves allowedList as the previous build left it; it is not cleared.
        if (!savedList.isEmpty())
            allowedList = savedList;
    } else {
        allowedList.clear();
        // A name running several times enters once, since the membership test ignores case.
        for (const auto &process : running)
            if (!ProgramList::contains(allowedList, process.name))
                allowedList = ProgramList::appended(allowedList, process.name);
    }
    // The program's own windows (its help and its timed pages are shown by its web viewer) keep
    // working whatever the mode: the list exists to keep the child inside this program.
    for (const QString &own : ownNames)
        if (!ProgramList::contains(allowedList, own))
            allowedList = ProgramList::appended(allowedList, own.toUpper());
    if (!ProgramList::contains(allowedList, kUpdater))
        allowedList = ProgramList::appended(allowedList, kUpdater);
}

QList<ProgramGuard::Ended> ProgramGuard::ScanProcesses(ProcessTable &table)
{
    QList<Ended> ended;
    const QList<ProcessTable::Process> running = table.list();
    for (const auto &process : running) {
        if (!process.mayEnd || ProgramList::contains(allowedList, process.name))
            continue;
        if (!table.terminate(process))
            break;
        // announced outlives each pass, so firstTime is true only the first time a name is ended,
        // even if the program is started again.
        const bool first = !announced.contains(process.name);
        announced.insert(process.name);
        if (!ProgramList::contains(blackList, process.name))
            blackList = ProgramList::appended(blackList, process.name);
        ended.append({process.name, first});
    }
    return ended;
}
