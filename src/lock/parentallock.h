#pragma once

#include "lock/lockcode.h"
#include "lock/parentfile.h"
#include "lock/programguard.h"

#include <QString>
#include <QStringList>
#include <functional>

class KeyboardFilter;
class MachineStore;
class ProcessTable;

// The parental lock of the whole run: the lock code, the parent file's values, the guard's lists
// and the platform parts it drives (process table, keyboard filter, machine store). The main
// window owns the one object; the parent tab of the settings window works on the same one.
class ParentalLock
{
public:
    struct Platform
    {
        ProcessTable *processes = nullptr;
        KeyboardFilter *keyboard = nullptr;
        MachineStore *machine = nullptr;
    };

    ParentalLock(QString programFolder, Platform platform, QStringList ownNames);

    static QString lockFilePath(const QString &programFolder); // user/locks.dat

    LockCode code;
    ParentFile parent;
    ProgramGuard guard;

    const QStringList &ownNames() const { return m_ownNames; }
    QString parentFilePath() const { return ParentFile::filePath(m_programFolder); }
    QString lockFilePath() const { return lockFilePath(m_programFolder); }
    Platform platform() const { return m_platform; }

    // The parent file, the lock file and the second copy, read at start.
    void LoadLockFiles();

    // Forms the allowed list and installs the keyboard filter; false when the desktop has no
    // filter (the lock is closed all the same).
    bool closeLock(std::function<void()> onF2);
    void removeFilter();
    bool filterInstalled() const;

    QList<ProgramGuard::Ended> ScanProcesses();

    enum class Change { Empty, Different, Saved, FileError };
    // The parent's new code and its repetition, both trimmed. The new digest is in force and in
    // the second copy whether or not the lock file can be written.
    Change changeCode(const QString &first, const QString &second);

private:
    QString m_programFolder;
    Platform m_platform;
    QStringList m_ownNames;
};
