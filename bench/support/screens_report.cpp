/*
 * Prints the walk's figures: a row per rested screen with its memory and rest CPU as ratios to the
 * first screen and to fixed targets, then the slider drags beside the bare page's, the page's own
 * input-to-canvas time, the first thumbnail and the export. It reads the measure keys that the
 * walk's steps answer and the drags add, and expects each of them to be present.
 */
#include "screens_report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_stats.h"

namespace luia::bench {
namespace {

using luia::bench::median;

}  // namespace

void print_screens_report(const ScreenWalk& walk, int exported) {
    constexpr double memory_target_mib = 1024, rest_target_cores = 0.10, thumbnail_target_ms = 1000,
                     drag_target_ms = 33;
    // The first rested screen is the baseline of the /login column; at throws std::out_of_range
    // when no screen rested.
    const double login_mib = walk.screens.at(0)["rssMiB"];
    std::printf("\n%-14s %10s %8s %10s %12s %10s   %s\n", "screen", "RSS MiB", "/login", "/1 GiB", "rest cores",
                "/0.10", "RSS MiB of each process");
    for (const auto& screen : walk.screens) {
        const double mib = screen["rssMiB"], cores = screen["restCores"];
        std::string each;
        for (const auto& [name, process_mib] : screen["processes"].items())
            each += name + " " + std::to_string(static_cast<int>(process_mib.get<double>() + 0.5)) + "  ";
        std::printf("%-14s %10.0f %8.2f %10.2f %12.3f %10.2f   %s\n", screen["screen"].get<std::string>().c_str(), mib,
                    mib / login_mib, mib / memory_target_mib, cores, cores / rest_target_cores, each.c_str());
    }
    const auto drag = walk.measures["dragStepMs"].get<std::vector<double>>();
    const auto bare = walk.measures["bareDragStepMs"].get<std::vector<double>>();
    // The comparison needs steps shown on both pages; otherwise only the two miss counts print.
    if (!drag.empty() && !bare.empty())
        std::printf(
            "\nslider drag step to the painted preview: median %.1f ms, max %.1f ms over %zu steps, %d never "
            "shown (median %.2f x the 33 ms target); steps %s\n"
            "the same drag on a bare canvas page of the preview's size in this window, in turn with it: median "
            "%.1f ms, max %.1f ms over %zu steps, %d never shown; the preview's median %.2f x the bare page's\n",
            median(drag), *std::max_element(drag.begin(), drag.end()), drag.size(),
            walk.measures["dragStepMsMissed"].get<int>(), median(drag) / drag_target_ms,
            walk.measures["dragStepMs"].dump().c_str(), median(bare), *std::max_element(bare.begin(), bare.end()),
            bare.size(), walk.measures["bareDragStepMsMissed"].get<int>(), median(drag) / median(bare));
    else
        std::printf("\nslider drag: no step shown (%d missed on the preview, %d on the bare page)\n",
                    walk.measures["dragStepMsMissed"].get<int>(), walk.measures["bareDragStepMsMissed"].get<int>());
    const auto page = walk.measures["inputToCanvasMs"].get<std::vector<double>>();
    const auto start = walk.measures["inputToRenderMs"].get<std::vector<double>>();
    // The render-start median prints as 0.0 when no render start was answered.
    if (!page.empty())
        std::printf(
            "of which in the page, from the input event to the canvas's new pixels: median %.1f ms over %zu "
            "inputs (to the render's start in the workers: median %.1f ms)\n",
            median(page), page.size(), start.empty() ? 0.0 : median(start));
    const double thumbnail = walk.measures["firstThumbnailMs"];
    std::printf("\nfirst thumbnail after opening the library: %.0f ms (%.2f x the 1 s target)\n", thumbnail,
                thumbnail / thumbnail_target_ms);
    const auto events = walk.measures["events"].get<std::vector<int>>();
    const auto painted = walk.measures["painted"];
    int seen = 0;
    // Counts progress values that were also painted; each repeat in events counts again. Events 1,
    // 2, 3 with 1 and 3 painted give 2.
    for (const int processed : events)
        if (std::find(painted.begin(), painted.end(), processed) != painted.end()) ++seen;
    std::printf(
        "export of %d photos (result card: %s): %.1f s; %zu progress events, %d of them painted; painted "
        "values %s\n",
        exported, walk.measures["exportResult"].get<std::string>().c_str(),
        walk.measures["exportMs"].get<double>() / 1000, events.size(), seen, painted.dump().c_str());
}

}  // namespace luia::bench
