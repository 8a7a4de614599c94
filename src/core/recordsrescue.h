#pragma once

#include "core/characterrecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Where a child's records go when the run must end and their own file cannot take them (a
// read-only user folder, a folder or a root-owned file in their place): a signal or a logout
// gives no time to ask anybody, and a box nobody answers would only be killed with the records.
// The copy lies in the user's data folder, one small file per rescue, and is named at the next
// start of that user.
namespace RecordsRescue {

// $XDG_DATA_HOME (or ~/.local/share) /Miroka/rescue.
QString defaultFolder();

// Writes the sets to a new file in the rescue folder (made when missing): the user folder on
// its first line, for a person to see whose it is, and the records line as the records file
// holds it. Never waits on anything but the disk. The copy's path, empty when none was written.
QString keep(const CharacterRecords &records, const QString &userFolder,
             const QString &rescueFolder, const QDateTime &now);

// The copies kept for this user folder, oldest first.
QStringList find(const QString &userFolder, const QString &rescueFolder);

// What the start tells the parent about them (empty without copies).
QString notice(const QStringList &copies);

// The records line a copy holds; empty when it cannot be read.
QString recordLineOf(const QString &copy);

} // namespace RecordsRescue
