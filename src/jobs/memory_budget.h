#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>

namespace luia {

// The memory that a pool's workers may hold at once. Each worker holds a
// share: its reused buffers between photos, and while it works on a photo
// what that photo needs on top. A photo runs when its share fits beside the
// others; the earliest photo that waits goes first, and runs alone when it
// is larger than the whole budget, so that every photo runs in the end.
class MemoryBudget {
  public:
    struct Share {
        std::size_t bytes = 0;
        bool running = false;
    };

    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}

    // Starts photo with the share grown to bytes, when that fits now and no
    // earlier photo waits; false leaves the share as it was.
    bool try_start(Share& share, std::size_t bytes, std::size_t photo);
    // Starts photo with the share grown to bytes, waiting as long as needed.
    void start(Share& share, std::size_t bytes, std::size_t photo);
    // Ends the share's photo, if one runs, and sets the share to bytes.
    void settle(Share& share, std::size_t bytes);

  private:
    bool fits(const Share& share, std::size_t bytes) const { return used_ - share.bytes + bytes <= limit_; }
    void grant(Share& share, std::size_t bytes);

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::size_t limit_;
    std::size_t used_ = 0;
    std::size_t running_ = 0;
    std::set<std::size_t> waiting_;  // photos, earliest first
};

// A quarter of the physical memory, at most `most` bytes.
std::size_t quarter_of_memory(std::size_t most);

}  // namespace luia
