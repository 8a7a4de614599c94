/*
 * Keeps the autostart entry and the settings check box in step: the load reads and may delete the
 * entry, and each save writes or deletes it.
 */
#include "settings/autostartsetting.h"

#include "platform/autostart.h"

namespace AutostartSetting {

bool loadTicked(Autostart &autostart, const QString &command)
{
    const auto stored = autostart.read();
    if (!stored)
        return false;
    if (*stored == command)
        return true;
    // An entry with some other command is deleted at load, so a later save with the box clear has
    // nothing left to remove.
    autostart.remove();
    return false;
}

void save(Autostart &autostart, const QString &command, bool ticked)
{
    const auto stored = autostart.read();
    // A ticked box always rewrites the entry, even when it already holds the same command.
    if (ticked)
        autostart.write(command);
    else if (stored)
        autostart.remove();
}

} // namespace AutostartSetting
