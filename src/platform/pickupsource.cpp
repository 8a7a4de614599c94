#include "platform/pickupsource.h"

// The seam's signal lives in the platform library, so every capture and every double shares it.
