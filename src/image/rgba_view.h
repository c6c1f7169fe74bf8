#pragma once

#include <cstddef>
#include <cstdint>

namespace luia {

// An 8-bit RGBA image in memory that someone else owns: rows top to bottom,
// pixels left to right, channels R, G, B, A, no padding.
struct RgbaView {
    std::uint8_t* pixels = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
};

}  // namespace luia
