#pragma once

#include "core/runstate.h"

#include <QString>

class Autostart;
class QScreen;

// The file and screen steps of CompleteLogin, apart from the windows so that tests reach them.
namespace LoginCompletion {

// Step 1: for a user without a settings file, makes sure the autostart entry starts this
// executable with "-k"; an entry that already holds exactly that is left alone.
void ensureAutostart(Autostart &autostart, const QString &executable);

// Step 2: copies the template lesson library when the user folder has no hanzi.txt.
void ensureLessonLibrary(const QString &programFolder, const QString &userFolder);

// Step 3: the screen's width and height in pixels, colour depth and refresh rate.
DisplayModeRecord captureDisplayMode(const QScreen *screen);

// Steps 1 to 3 in order, for the logged-in user of the run state.
void prepare(RunState &state, Autostart *autostart, const QString &programFolder,
             const QString &executable, const QScreen *screen);

} // namespace LoginCompletion
