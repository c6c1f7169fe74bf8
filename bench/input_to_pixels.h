#pragma once

#include <string>
#include <vector>

// From a hand's input to the pixels on screen: a drag of the real pointer
// through the X server (XTest), and the screen's pixels read back from the X
// server until the step shows. Runs on a thread of its own, with its own
// display connection, so that the window's main loop goes on meanwhile.
namespace luia::bench {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct DragPlan {
    int start_x = 0, start_y = 0;  // where the button goes down (screen pixels)
    int step_pixels = 4;           // how far each step moves the pointer
    int steps_each_way = 15;       // steps to the right, then as many back
    ScreenRect probe;              // pixels that change when a step shows
};

struct DragTimes {
    std::vector<double> step_ms;  // from each move to the first changed probe
    int missed = 0;               // steps that never showed within the timeout
    std::string failure;          // empty when the display could be driven
};

DragTimes drag_to_pixels(const DragPlan& plan);

}  // namespace luia::bench
