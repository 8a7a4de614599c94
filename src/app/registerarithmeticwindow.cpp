#include "app/windowregistrations.h"

void registerArithmeticWindow(WindowContext &)
{
}
