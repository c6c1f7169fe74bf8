#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "export/export_renderer.h"

namespace luia {

// As many workers as the machine has hardware threads, at most one per photo.
std::size_t export_worker_count(std::size_t photos);

// The memory that one export's workers may hold at once: a quarter of the
// physical memory, at most 4 GiB.
std::size_t export_memory_budget();

// Offered to the caller with each finished photo: waits until `until`, or
// only until every photo is done if that comes first; at once when nothing is
// still rendering.
using WaitWhileRendering = std::function<void(std::chrono::steady_clock::time_point until)>;

// Runs render(i, scratch, admit) for every i below count on up to `workers`
// threads, one photo per thread at a time, each thread with scratch memory
// of its own and below the calling thread's priority. A render calls admit
// with its photo's memory need before it decodes; admit waits until the
// photo fits in memory_budget bytes beside the other workers' memory (a
// photo larger than the budget runs alone). finished(i, ok, wait) is called
// on the calling thread for i = 0, 1, 2, ... in that order, each once photos
// 0..i are all done. A render that throws counts as failed. Without any
// thread the photos are rendered here.
void render_in_photo_order(std::size_t count, std::size_t workers, std::size_t memory_budget,
                           const std::function<bool(std::size_t, RenderScratch&, const AdmitPhoto&)>& render,
                           const std::function<void(std::size_t, bool, const WaitWhileRendering&)>& finished);

}  // namespace luia
