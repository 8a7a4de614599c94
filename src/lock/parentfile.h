#pragma once

#include <QString>

// The parent file user/jiazhang.dat, shared by all users: the stored mode, the saved allowed
// list and whether locking at start is forbidden.
struct ParentFile
{
    bool storedMode = false;
    QString savedList;
    bool lockForbidden = false;

    static QString filePath(const QString &programFolder);

    // Reads up to three lines; a missing line leaves its field as it is. A missing file is
    // created with the first two lines. False when the file could neither be read nor made.
    bool load(const QString &path);
    // All three lines; false when the file cannot be written.
    bool save(const QString &path) const;
};
