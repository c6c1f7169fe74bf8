/*
 * Makes an RGBA image upright for its EXIF orientation. Mirrors and the half turn swap pixels in
 * place. Quarter turns and transpositions copy every pixel through a coordinate map into a buffer
 * whose width and height are swapped, and that buffer then holds the result.
 */
#include "export/orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace luia {
namespace {

// Rows are packed with no padding, so pixel (x, y) starts (y x width + x) x 4 bytes in.
std::uint8_t* pixel(RgbaView image, std::size_t x, std::size_t y) {
    return image.pixels + (y * image.width + x) * 4;
}

void swap_pixels(std::uint8_t* a, std::uint8_t* b) {
    std::uint8_t t[4];
    std::memcpy(t, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, t, 4);
}

void mirror_rows(RgbaView image) {
    // l and r close in from both ends: a width of 5 swaps columns 0 and 4, then 1 and 3, and
    // leaves column 2 alone.
    for (std::size_t y = 0; y < image.height; ++y)
        for (std::size_t l = 0, r = image.width; l + 1 < r; ++l, --r)
            swap_pixels(pixel(image, l, y), pixel(image, r - 1, y));
}

void flip_rows(RgbaView image) {
    // Swaps whole rows of width x 4 bytes, top with bottom - 1, until the two meet; an odd middle
    // row stays where it is.
    for (std::size_t top = 0, bottom = image.height; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(pixel(image, 0, top), pixel(image, 0, top + 1), pixel(image, 0, bottom - 1));
}

// dst(dx, dy) = src(sx, sy) with the source visited in tiles, so that the
// scattered writes stay within the cache.
template <class Map>
void remap(RgbaView src, RgbaView dst, Map map) {
    constexpr std::size_t TILE = 64;
    for (std::size_t y0 = 0; y0 < src.height; y0 += TILE) {
        for (std::size_t x0 = 0; x0 < src.width; x0 += TILE) {
            // Tiles at the right and bottom edges are clipped to the image.
            const std::size_t y1 = std::min(src.height, y0 + TILE), x1 = std::min(src.width, x0 + TILE);
            for (std::size_t sy = y0; sy < y1; ++sy) {
                for (std::size_t sx = x0; sx < x1; ++sx) {
                    const auto [dx, dy] = map(sx, sy);
                    std::memcpy(pixel(dst, dx, dy), pixel(src, sx, sy), 4);
                }
            }
        }
    }
}

}  // namespace

std::optional<RgbaView> apply_orientation(int orientation, RgbaView image, ByteBuffer& spare) {
    const std::size_t W = image.width, H = image.height;
    switch (orientation) {
        case 2: mirror_rows(image); return image;
        case 3: mirror_rows(image); flip_rows(image); return image;
        case 4: flip_rows(image); return image;
        // Orientation 1 and any value outside 1..8 fall to default and come back unchanged.
        case 5: case 6: case 7: case 8: break;
        default: return image;
    }
    // The result is H wide and W tall and lives in spare, not in image.
    const RgbaView turned{spare.reserve(W * H * 4), H, W};
    if (!turned.pixels) return std::nullopt;
    struct Position {
        std::size_t x, y;
    };
    switch (orientation) {
        case 5: remap(image, turned, [](std::size_t x, std::size_t y) { return Position{y, x}; }); break;
        // A clockwise quarter turn: with W = 4 and H = 3, the source's top-left (0, 0) lands at
        // (2, 0), the top-right of the 3-wide result.
        case 6: remap(image, turned, [H](std::size_t x, std::size_t y) { return Position{H - 1 - y, x}; }); break;
        case 7:
            remap(image, turned, [W, H](std::size_t x, std::size_t y) { return Position{H - 1 - y, W - 1 - x}; });
            break;
        // Orientation 8 turns the other way: source (0, 0) lands at (0, W - 1), the bottom-left.
        default: remap(image, turned, [W](std::size_t x, std::size_t y) { return Position{y, W - 1 - x}; }); break;
    }
    return turned;
}

}  // namespace luia
