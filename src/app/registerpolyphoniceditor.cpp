#include "app/windowregistrations.h"

void registerPolyphonicEditor(WindowContext &)
{
}
