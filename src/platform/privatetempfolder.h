#pragma once

#include <QString>

// The folder where the program puts its working copies (the extracted database and animation).
// It is private to this process's user: created by us with mode 0700 under a random name, checked
// to be a real folder owned by us, and removed with everything in it when this object goes. The
// shared temporary folder is never written under a name another user could guess and plant first.
//
// The folder's name tells which process made it ("miroka-<pid>-<start time>-XXXXXX"), so that a
// later start can remove what a run that was killed left behind, and never the folder of a run
// that still goes on.
//
// One instance is created at start-up and handed to whoever extracts a container.
class PrivateTempFolder
{
public:
    // base: where to create the folder; empty means the system's temporary folder.
    explicit PrivateTempFolder(const QString &base = QString());
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder &) = delete;
    PrivateTempFolder &operator=(const PrivateTempFolder &) = delete;

    // False when no safe folder could be made; path() is then empty and nothing may be written.
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // The path of a working copy inside the folder, or an empty text when the folder is not valid.
    QString filePath(const QString &name) const;

    // True when path is a folder (not a link to one) owned by the calling user that no one else
    // may enter, read or write. Used before every write into the folder.
    static bool isPrivateFolder(const QString &path);

    // Removes the folders in base (empty: the system's temporary folder) that earlier runs made
    // and left behind: private folders of the calling user whose process has ended. A folder
    // whose process still runs, another user's folder, or one whose name does not tell its
    // process is kept. Returns how many were removed. The constructor runs it on its base.
    static int removeLeftovers(const QString &base = QString());

    // The "<pid>-<start time>" that names a process's folders; empty when /proc cannot tell
    // (no such process, or no /proc).
    static QString processStamp(qint64 pid);

private:
    QString m_path;
};
