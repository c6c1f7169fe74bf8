/*
 * Counts the heap bytes the process holds by defining malloc, calloc, realloc, free and the
 * aligned allocators over glibc's __libc_ entry points. Each block's malloc_usable_size is added
 * to one atomic total, and a running peak is kept beside it. Sizes are usable sizes, so a block
 * counts at least the bytes asked for. The luia::testing readers only load or store these atomics.
 */
#include "support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* counted(void* pointer) {
    if (!pointer) return pointer;
    // fetch_add returns the total before the add, so the block's size is added again to get the
    // new total: with 100 held and a 24-byte usable block, now is 124.
    const std::size_t now = held.fetch_add(malloc_usable_size(pointer)) + malloc_usable_size(pointer);
    std::size_t seen = peak.load();
    // On failure compare_exchange_weak reloads seen, so the loop ends once the peak is already at
    // least now or this store wins.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return pointer;
}

void uncounted(void* pointer) {
    if (pointer) held.fetch_sub(malloc_usable_size(pointer));
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return counted(__libc_calloc(count, size)); }
void free(void* pointer) {
    uncounted(pointer);
    __libc_free(pointer);
}
void* realloc(void* pointer, std::size_t size) {
    if (!pointer) return malloc(size);
    const std::size_t before = malloc_usable_size(pointer);
    void* moved = __libc_realloc(pointer, size);
    if (!moved && size != 0) return nullptr;  // the old block stays, still counted
    // Reached with a new block or, for size zero, a freed one; the old size always leaves, and
    // counted adds the new block's size, or nothing for null.
    held.fetch_sub(before);
    return counted(moved);
}
void* memalign(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* pointer = memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *out = pointer;
    return 0;
}

}  // extern "C"

namespace luia::testing {

std::size_t held_bytes() { return held.load(); }
std::size_t peak_bytes() { return peak.load(); }
void reset_peak() { peak.store(held.load()); }

}  // namespace luia::testing
