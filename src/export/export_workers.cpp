#include "export/export_workers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace luia {
namespace {

enum class PhotoState : unsigned char { pending, written, failed };

bool render_safely(const std::function<bool(std::size_t, RenderScratch&)>& render, std::size_t i,
                   RenderScratch& scratch) {
    try {
        return render(i, scratch);
    } catch (...) {
        return false;
    }
}

}  // namespace

std::size_t export_worker_count(std::size_t photos) {
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(threads, photos));
}

void render_in_photo_order(std::size_t count, std::size_t workers,
                           const std::function<bool(std::size_t, RenderScratch&)>& render,
                           const std::function<void(std::size_t, bool)>& finished) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PhotoState> states(count, PhotoState::pending);
    std::size_t next = 0;

    auto work = [&] {
        RenderScratch scratch;
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex);
                if (next == count) return;
                i = next++;
            }
            const bool ok = render_safely(render, i, scratch);
            {
                std::lock_guard lock(mutex);
                states[i] = ok ? PhotoState::written : PhotoState::failed;
            }
            changed.notify_all();
        }
    };

    std::vector<std::jthread> threads;
    for (std::size_t k = 0; k < workers; ++k) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already started do the work
        }
    }
    if (threads.empty()) {
        RenderScratch scratch;
        for (std::size_t i = 0; i < count; ++i) finished(i, render_safely(render, i, scratch));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        PhotoState state;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return states[i] != PhotoState::pending; });
            state = states[i];
        }
        finished(i, state == PhotoState::written);
    }
}

}  // namespace luia
