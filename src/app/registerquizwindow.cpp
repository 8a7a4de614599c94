#include "app/windowregistrations.h"

void registerQuizWindow(WindowContext &)
{
}
