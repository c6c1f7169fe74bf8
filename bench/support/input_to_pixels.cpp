/*
 * Drives the real pointer through XTest and times how long each move takes to change a watched
 * rectangle of the root window's pixels. Probe reads that rectangle with XGetImage and compares
 * raw bytes: ms_until_changed polls every 500 µs until they differ or 3 s pass, and settle waits
 * until they hold still for 300 ms, giving up after 5 s. drag_to_pixels opens its own display,
 * presses button 1, moves right step by step and then back, and settles after each step so one
 * step's redraw is not timed as the next. ScreenPointer offers the same pieces one at a time over
 * a display it keeps open.
 */
#include "input_to_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace luia::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto POLL_EVERY = 500us;
// A step that has not changed the probe within this long is counted as missed.
constexpr auto STEP_TIMEOUT = 3s;
// A step's look has shown in full once the probe stays unchanged this long.
constexpr auto QUIET_FOR = 300ms;
constexpr auto QUIET_TIMEOUT = 5s;

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class Probe {
  public:
    Probe(Display* display, ScreenRect rect) : display_(display), rect_(rect) {}

    // Copies bytes_per_line × height bytes, row padding included, so two reads compare equal only
    // when every byte matches; empty when the image cannot be read.
    std::vector<char> read() const {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), rect_.x, rect_.y, static_cast<unsigned>(rect_.width),
                      static_cast<unsigned>(rect_.height), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<char> pixels(image->data,
                                 image->data + static_cast<std::size_t>(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return pixels;
    }

    // since is taken just after the move, so the result includes at least one 500 µs sleep;
    // returns -1 once STEP_TIMEOUT passes without a change.
    double ms_until_changed(const std::vector<char>& before, Clock::time_point since) const {
        for (;;) {
            std::this_thread::sleep_for(POLL_EVERY);
            if (read() != before) return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
            if (Clock::now() - since > STEP_TIMEOUT) return -1;
        }
    }

    // Waits until nothing changes for a while, so that the next step starts from a still screen.
    void settle() const {
        const auto end = Clock::now() + QUIET_TIMEOUT;
        auto last = read();
        auto still_since = Clock::now();
        // Ends after QUIET_FOR without a change, or at QUIET_TIMEOUT, so a probe that never stops
        // changing returns after 5 s without any error.
        while (Clock::now() < end && Clock::now() - still_since < QUIET_FOR) {
            std::this_thread::sleep_for(POLL_EVERY);
            auto now = read();
            if (now != last) {
                last = std::move(now);
                still_since = Clock::now();
            }
        }
    }

  private:
    Display* display_;
    ScreenRect rect_;
};

// Empty when the display can be driven, else why not.
std::string driving_failure(Display* display) {
    if (!display) return "cannot open the display";
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
        return "the display has no XTest extension";
    return {};
}

}  // namespace

DragTimes drag_to_pixels(const DragPlan& plan) {
    DragTimes times;
    // The deleter closes the display on every return path below.
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    times.failure = driving_failure(display.get());
    if (!times.failure.empty()) return times;
    Display* x = display.get();
    const Probe probe(x, plan.probe);
    // An empty first read is treated as an unreadable screen, so no input is sent at all.
    if (probe.read().empty()) {
        times.failure = "cannot read the screen's pixels";
        return times;
    }

    int pointer_x = plan.start_x;
    XTestFakeMotionEvent(x, -1, pointer_x, plan.start_y, CurrentTime);
    XFlush(x);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    // Settling after the press keeps the press's own redraw out of the first step's time.
    probe.settle();

    // With the defaults of 15 steps of 4 pixels, the pointer reaches start + 60 and comes back to
    // start: 30 timed steps.
    for (int step = 0; step < 2 * plan.steps_each_way; ++step) {
        const auto before = probe.read();
        pointer_x += step < plan.steps_each_way ? plan.step_pixels : -plan.step_pixels;
        XTestFakeMotionEvent(x, -1, pointer_x, plan.start_y, CurrentTime);
        XFlush(x);
        const double ms = probe.ms_until_changed(before, Clock::now());
        if (ms < 0)
            ++times.missed;
        else
            times.step_ms.push_back(ms);
        probe.settle();
    }
    // The button is released and the screen settled before the display closes.
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    probe.settle();
    return times;
}

// The deleter accepts a null display; failure_ is empty only when the display can be driven, and
// move and button use display_ without checking it.
ScreenPointer::ScreenPointer()
    : display_(XOpenDisplay(nullptr), [](Display* display) {
          if (display) XCloseDisplay(display);
      }) {
    failure_ = driving_failure(display_.get());
}

ScreenPointer::~ScreenPointer() = default;

void ScreenPointer::move(int x, int y) {
    XTestFakeMotionEvent(display_.get(), -1, x, y, CurrentTime);
    XFlush(display_.get());
}

void ScreenPointer::button(bool down) {
    XTestFakeButtonEvent(display_.get(), 1, down ? True : False, CurrentTime);
    XFlush(display_.get());
}

// Each call builds a temporary Probe, so one ScreenPointer can watch a different rectangle on
// every call.
std::vector<char> ScreenPointer::read(const ScreenRect& rect) const { return Probe(display_.get(), rect).read(); }

double ScreenPointer::ms_until_changed(const ScreenRect& rect, const std::vector<char>& before,
                                       Clock::time_point since) const {
    return Probe(display_.get(), rect).ms_until_changed(before, since);
}

void ScreenPointer::settle(const ScreenRect& rect) const { Probe(display_.get(), rect).settle(); }

}  // namespace luia::bench
