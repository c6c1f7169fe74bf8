#pragma once

#include "screen_walk.h"

namespace luia::bench {

// The walk's figures as ratios to their targets and to the login screen:
// each screen's memory and rest, the slider drags beside the bare page's, the
// first thumbnail, and the export of exported photos.
void print_screens_report(const ScreenWalk& walk, int exported);

}  // namespace luia::bench
