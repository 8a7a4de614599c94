#pragma once

#include "core/runstate.h"

#include <QString>

// user/分辨率.txt: the display mode of the first login, kept so that a run that ended at 800 × 600
// without restoring the screen is repaired at the next login. One line, "width#height#depth#Hz".
namespace DisplayModeFile {

QString path(const QString &programFolder);
QString lineOf(const DisplayModeRecord &mode);

enum class Outcome {
    Created, // no file: the record's line written
    WideScreen, // the screen is wider than 800: nothing to repair
    Deleted, // the last line was empty: written afresh at the next login
    Restore, // the record now holds the file's mode: restore the display to it (a mode below
             // the smallest DisplaySwitch allows is then refused there, with its error box)
    Ignored, // a line that is not four numbers
    Unreadable, // a file (or folder, or pipe) that cannot be read: left as it is
};

// The login's display-mode step, after the record was captured from the screen.
Outcome ApplyDisplayModeFile(const QString &programFolder, DisplayModeRecord &record);

} // namespace DisplayModeFile
