#include "app/windowregistrations.h"

void registerSettingsWindow(WindowContext &)
{
}
