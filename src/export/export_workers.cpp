/*
 * Runs an export's photo renders on a pool of lower-priority threads and hands the results back in
 * photo order. Each thread takes the next index under a mutex and renders it through a
 * PhotoWorker, which holds reusable buffers and a share of the common MemoryBudget. The thread
 * then records the photo's state and wakes the calling thread. The calling thread waits on the
 * same condition variable for photo 0, then 1, and so on, calling finished for each. If no thread
 * can start, it renders every photo itself.
 */
#include "export/export_workers.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "export/photo_memory.h"
#include "jobs/memory_budget.h"

namespace luia {
namespace {

enum class PhotoState : unsigned char { pending, written, failed };

using RenderPhoto = std::function<bool(std::size_t, RenderScratch&, const AdmitPhoto&)>;

// Workers run this much nicer than the thread that starts them, so that the
// window keeps painting while every core renders.
constexpr int WORKER_NICENESS = 10;

// A worker keeps its buffers for the next photo up to this size (a 50 MP
// photo turned upright); a larger photo's buffers are freed after it.
constexpr std::size_t KEPT_SCRATCH_BYTES = std::size_t{512} << 20;

constexpr std::size_t MAX_MEMORY_BUDGET = std::size_t{4} << 30;

void lower_thread_priority() {
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    // getpriority can return -1 as a real value, so errno is cleared before the call and checked
    // instead of the result; niceness stops at 19, the top value.
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(nice + WORKER_NICENESS, 19));
}

// One thread's photos, one at a time, with its buffers and budget share.
class PhotoWorker {
  public:
    explicit PhotoWorker(MemoryBudget& budget) : budget_(budget) {}
    ~PhotoWorker() {
        // The buffers are freed first, so that the final settle hands the worker's whole share
        // back to the budget.
        scratch_ = {};
        budget_.settle(share_, 0);
    }
    PhotoWorker(const PhotoWorker&) = delete;
    PhotoWorker& operator=(const PhotoWorker&) = delete;

    bool render(const RenderPhoto& render, std::size_t i) {
        const AdmitPhoto admit = [&](std::size_t need) {
            if (budget_.try_start(share_, scratch_bytes(scratch_) + need, i)) return;
            // Waiting, hold nothing: the photo's file is read once it runs.
            release_pixel_buffers(scratch_);
            budget_.settle(share_, scratch_bytes(scratch_));
            budget_.start(share_, scratch_bytes(scratch_) + need, i);
        };
        bool ok = false;
        try {
            ok = render(i, scratch_, admit);
        } catch (...) {
        }
        // Buffers above KEPT_SCRATCH_BYTES are dropped after the photo; the share is then settled
        // to what the worker still holds.
        if (scratch_bytes(scratch_) > KEPT_SCRATCH_BYTES) scratch_ = {};
        budget_.settle(share_, scratch_bytes(scratch_));
        return ok;
    }

  private:
    MemoryBudget& budget_;
    MemoryBudget::Share share_;
    RenderScratch scratch_;
};

}  // namespace

std::size_t export_worker_count(std::size_t photos) {
    // hardware_concurrency can report 0, hence the floor of 1. With 8 threads and 3 photos there
    // are 3 workers, and 0 photos still give 1.
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(threads, photos));
}

std::size_t export_memory_budget() { return quarter_of_memory(MAX_MEMORY_BUDGET); }

void render_in_photo_order(std::size_t count, std::size_t workers, std::size_t memory_budget, const RenderPhoto& render,
                           const std::function<void(std::size_t, bool, const WaitWhileRendering&)>& finished) {
    MemoryBudget budget(memory_budget);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PhotoState> states(count, PhotoState::pending);
    std::size_t next = 0;
    std::size_t done = 0;

    auto work = [&] {
        lower_thread_priority();
        PhotoWorker worker(budget);
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex);
                if (next == count) return;
                // Indices go out in increasing order, so photos start in photo order, which keeps
                // the in-order wait below short.
                i = next++;
            }
            const bool ok = worker.render(render, i);
            {
                std::lock_guard lock(mutex);
                states[i] = ok ? PhotoState::written : PhotoState::failed;
                ++done;
            }
            // This wakes the calling thread, which rechecks the state of the photo it waits for,
            // or whether all photos are done.
            changed.notify_all();
        }
    };

    // The threads are declared after the shared state they capture by reference, so they are
    // joined, on return, before that state is destroyed.
    std::vector<std::jthread> threads;
    for (std::size_t k = 0; k < workers; ++k) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // Each running thread keeps taking indices until none remain, so fewer threads still
            // render every photo.
            break;  // the threads already started do the work
        }
    }
    // With no thread, the photos render here one after another; the wait passed to finished
    // returns at once, since nothing else is rendering.
    if (threads.empty()) {
        PhotoWorker worker(budget);
        const WaitWhileRendering nothing_rendering = [](std::chrono::steady_clock::time_point) {};
        for (std::size_t i = 0; i < count; ++i) finished(i, worker.render(render, i), nothing_rendering);
        return;
    }
    const WaitWhileRendering wait = [&](std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(mutex);
        // This returns at until, or as soon as every photo is done, so progress pacing never
        // delays the end of the export.
        changed.wait_until(lock, until, [&] { return done == count; });
    };
    for (std::size_t i = 0; i < count; ++i) {
        PhotoState state;
        {
            std::unique_lock lock(mutex);
            // Photo i is waited for even when later photos finish first; this is what keeps the
            // finished calls in order.
            changed.wait(lock, [&] { return states[i] != PhotoState::pending; });
            state = states[i];
        }
        finished(i, state == PhotoState::written, wait);
    }
}

}  // namespace luia
