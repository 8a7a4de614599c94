#pragma once

#include <QString>

class Autostart;

// The settings window's check box "是否开机自动运行？" against the autostart entry.
namespace AutostartSetting {

// At load: ticked when the entry holds the program's own command. An entry that starts some
// other command (the program was moved) is deleted, and the box stays clear.
bool loadTicked(Autostart &autostart, const QString &command);

// On every save: a ticked box writes the entry; a cleared one deletes an entry that exists.
void save(Autostart &autostart, const QString &command, bool ticked);

} // namespace AutostartSetting
