#pragma once

#include <cstddef>
#include <cstdint>

namespace luia {

// One CMYK pixel, stored in place as the RGBA that a viewer shows for it.
// Files with an Adobe marker store each ink inverted (255 is no ink);
// others store the ink itself.
inline void cmyk_to_rgba(std::uint8_t* pixel, bool inverted) {
    const unsigned flip = inverted ? 0 : 255;
    const unsigned k = pixel[3] ^ flip;
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(((pixel[c] ^ flip) * k + 127) / 255);
    pixel[3] = 255;
}

inline void cmyk_row_to_rgba(std::uint8_t* row, std::size_t pixels, bool inverted) {
    for (std::size_t x = 0; x < pixels; ++x) cmyk_to_rgba(row + x * 4, inverted);
}

}  // namespace luia
