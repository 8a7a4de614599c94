/*
 * Defines the program's log category, showing info and above by default.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcMiroka, "miroka", QtInfoMsg)
