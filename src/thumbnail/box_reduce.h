#pragma once

#include <cstddef>
#include <cstdint>

#include "image/rgba_view.h"

namespace luia {

// The rounded mean of each channel over the source pixels [x0, x1) x [y0, y1).
inline void average_box(const std::uint8_t* source, std::size_t source_width, std::size_t x0, std::size_t x1,
                        std::size_t y0, std::size_t y1, std::uint8_t* out) {
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (std::size_t y = y0; y < y1; ++y) {
        const std::uint8_t* p = source + (y * source_width + x0) * 4;
        for (std::size_t x = x0; x < x1; ++x, p += 4)
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
    const auto count = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
    for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
}

// Shrinks source into target (no larger in either direction): each target
// pixel is the mean of the source pixels that fall inside it.
void reduce_image(RgbaView source, RgbaView target);

}  // namespace luia
