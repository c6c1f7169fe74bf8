#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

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

// The real pointer's left button and the screen's pixels, step by step, for
// measures that are more than one drag. Used from one thread only.
class ScreenPointer {
  public:
    ScreenPointer();
    ~ScreenPointer();
    // Empty when the display can be driven.
    const std::string& failure() const { return failure_; }

    void move(int x, int y);
    void button(bool down);
    std::vector<char> read(const ScreenRect& rect) const;
    // Milliseconds from since to the first read of rect that differs from
    // before; negative when it did not change within a few seconds.
    double ms_until_changed(const ScreenRect& rect, const std::vector<char>& before,
                            std::chrono::steady_clock::time_point since) const;
    // Waits until rect stays unchanged for a while.
    void settle(const ScreenRect& rect) const;

  private:
    std::unique_ptr<_XDisplay, void (*)(_XDisplay*)> display_;
    std::string failure_;
};

}  // namespace luia::bench
