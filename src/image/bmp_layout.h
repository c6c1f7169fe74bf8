#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/image_codec.h"

namespace luia {

enum class BmpPixels { indexed, bgr24, masked, rle8, rle4 };

// One channel of a masked (16- or 32-bit) pixel: (pixel >> shift) & max,
// scaled from 0..max to 0..255. An empty channel has max 0.
struct BmpChannel {
    unsigned shift = 0;
    std::uint32_t max = 0;
};

// What the headers of a BMP file say about its pixels; everything is checked
// against the header's own fields, nothing against the pixel data yet.
struct BmpLayout {
    std::size_t width = 0;
    std::size_t height = 0;
    bool top_down = false;
    unsigned bits = 0;
    BmpPixels pixels = BmpPixels::indexed;
    std::array<BmpChannel, 4> channels{};  // R, G, B, A
    std::size_t file_size = 0;             // as the file header gives it, 0 when unknown
    std::size_t image_size = 0;            // as the info header gives it, 0 when unknown
    std::size_t palette_start = 0;         // offset of the color table
    std::size_t palette_entry = 4;         // bytes per color: 3 in the oldest header, else 4
    std::size_t colors = 0;                // colors of an indexed image, at most 256
    std::size_t pixel_offset = 0;

    std::size_t row_bytes() const { return (width * bits + 7) / 8; }
    std::size_t stride() const { return (row_bytes() + 3) / 4 * 4; }
};

// Reads the file and info headers from the first bytes of the file (at most
// 154: the longest header and the masks after it); refuses
// unknown versions, bit depths and compressions, color masks that are not
// sensible, a palette that does not fit before the pixels and an absurd
// pixel density.
Outcome<BmpLayout> read_bmp_layout(FileBytes file);

}  // namespace luia
