/*
 * Estimates the memory one photo's render holds, measures what a worker's buffers hold now, and
 * lets a worker drop those buffers.
 */
#include "export/photo_memory.h"

#include <algorithm>

#include "image/photo_rows.h"

namespace luia {

std::size_t photo_memory_need(const PhotoFile& photo, const PhotoHead& head) {
    const RowsNeed decode = photo_rows_need(photo, head, {});
    if (!head.info) return decode.bytes;
    const std::size_t pixels = decode.size.width * decode.size.height;
    // Taking the longer side covers a strip row of either side's length.
    const std::size_t strip = std::max(decode.size.width, decode.size.height);
    // The encoder's growing output, generous for photos, and one strip.
    const std::size_t output = pixels;
    return decode.bytes + output + strip * STRIP_ROWS * 4;
}

std::size_t scratch_bytes(const RenderScratch& scratch) {
    // Sums capacities, meaning what is reserved, not what the current photo uses.
    return scratch.file.capacity() + scratch.decoded.capacity() + scratch.strip.capacity() + scratch.jpeg.capacity();
}

void release_pixel_buffers(RenderScratch& scratch) {
    scratch.file = {};
    scratch.decoded = {};
    scratch.strip = {};
    scratch.jpeg = {};
}

}  // namespace luia
