#include "app/windowregistrations.h"

void registerReadingWindow(WindowContext &)
{
}
