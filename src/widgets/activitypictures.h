#pragma once

#include <QPixmap>

// The pictures the activity windows share, drawn rather than shipped: a way back to the main
// window, and the corners of a screen to enter or leave full screen.
enum class ActivityPicture { Back, FullScreen, LeaveFullScreen };

QPixmap drawActivityPicture(ActivityPicture picture, int size);
