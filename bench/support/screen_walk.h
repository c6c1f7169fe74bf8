#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "input_to_pixels.h"
#include "shell/shell_run.h"

// The real page walked through its screens in the window, one step after the
// other: each step's page script, then the resident memory of the process tree
// (this program and its web-view processes) and its CPU over a rest on the
// step's screen, or the real pointer's drag of a slider to the screen's pixels
// where the step answers one.
namespace luia::bench {

struct ScreenStep {
    const char* screen;  // empty: no rest measured after the step
    std::string script;  // the body of an async function of password
    // Set: the script answers where to drag a slider, and the drag follows; its
    // steps' times are added to this measure.
    const char* drags = nullptr;
};

struct ScreenWalk {
    std::vector<ScreenStep> steps;
    std::string password;
    // What was measured: one record per rested screen, and what the steps'
    // scripts answered and the drags' times, by name.
    nlohmann::json screens = nlohmann::json::array();
    nlohmann::json measures = nlohmann::json::object();
    std::string failure;  // empty unless a step failed
    // Set: the window's pixels at the end of each rest are saved there as NN-SCREEN.png.
    std::string screenshots;

    WebKitWebView* view = nullptr;
    std::size_t at = 0;
    std::chrono::steady_clock::time_point rest_start;
    long long rest_ticks = 0;
    std::thread drag;
    DragTimes drag_times;
};

// Runs the steps in view from the first; the window closes after the last one
// or the first failure.
void walk_screens(ScreenWalk& walk, WebKitWebView* view);

}  // namespace luia::bench
