#include "app/windowregistrations.h"

void registerPracticeWindow(WindowContext &)
{
}
