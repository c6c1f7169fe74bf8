/*
 * Counts the bytes that worker shares hold under one mutex. start or try_start grows a share and
 * marks it running, and settle sets its final size and ends it. Every change wakes the waiters, so
 * the earliest waiting photo number can check again.
 */
#include "jobs/memory_budget.h"

#include <unistd.h>

#include <algorithm>

namespace luia {

void MemoryBudget::grant(Share& share, std::size_t bytes) {
    // The share's old bytes are swapped for its new ones: used 100 with a 30-byte share grown to
    // 50 gives 120.
    used_ = used_ - share.bytes + bytes;
    share.bytes = bytes;
    share.running = true;
    ++running_;
}

bool MemoryBudget::try_start(Share& share, std::size_t bytes, std::size_t photo) {
    std::lock_guard lock(mutex_);
    if ((!waiting_.empty() && *waiting_.begin() < photo) || !fits(share, bytes)) return false;
    grant(share, bytes);
    return true;
}

void MemoryBudget::start(Share& share, std::size_t bytes, std::size_t photo) {
    std::unique_lock lock(mutex_);
    waiting_.insert(photo);
    // A photo waits until it is the lowest waiting number and either fits or finds nothing
    // running, so one larger than the limit still runs alone.
    changed_.wait(lock, [&] { return *waiting_.begin() == photo && (fits(share, bytes) || running_ == 0); });
    waiting_.erase(photo);
    grant(share, bytes);
    lock.unlock();
    changed_.notify_all();  // the next waiting photo may fit as well
}

void MemoryBudget::settle(Share& share, std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        used_ = used_ - share.bytes + bytes;
        share.bytes = bytes;
        if (share.running) --running_;
        share.running = false;
    }
    changed_.notify_all();
}

std::size_t quarter_of_memory(std::size_t most) {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page_size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return most / 4;
    return std::min(static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size) / 4, most);
}

}  // namespace luia
