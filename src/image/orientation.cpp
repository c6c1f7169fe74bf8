#include "image/orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace luia {
namespace {

std::uint8_t* pixel(RgbaView image, std::size_t x, std::size_t y) { return image.pixels + (y * image.width + x) * 4; }

void copy_mirrored(const std::uint8_t* from, std::uint8_t* to, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) std::memcpy(to + x * 4, from + (width - 1 - x) * 4, 4);
}

}  // namespace

RgbaView upright_view(int orientation, RgbaView stored) {
    if (orientation >= 5 && orientation <= 8) return {stored.pixels, stored.height, stored.width};
    return stored;
}

bool keeps_row_order(int orientation) { return orientation < 3 || orientation > 8; }

void mirror_rows(RgbaView image) {
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t l = 0, r = image.width; l + 1 < r; ++l, --r) {
            std::uint8_t t[4];
            std::memcpy(t, pixel(image, l, y), 4);
            std::memcpy(pixel(image, l, y), pixel(image, r - 1, y), 4);
            std::memcpy(pixel(image, r - 1, y), t, 4);
        }
    }
}

// Upright (x, y) comes from stored (x, y), (W-1-x, y), (W-1-x, H-1-y),
// (x, H-1-y), (y, x), (y, H-1-x), (W-1-y, H-1-x), (W-1-y, x) for 1 to 8.
// A quarter turn reads, for each upright column, one short run of a stored
// row: the strip's rows are neighbouring stored columns.
void copy_upright_rows(int orientation, RgbaView stored, std::size_t first_row, RgbaView strip) {
    const std::size_t W = stored.width, H = stored.height;
    if (keeps_row_order(orientation)) orientation = orientation == 2 ? 2 : 1;
    if (orientation <= 4) {
        for (std::size_t i = 0; i < strip.height; ++i) {
            const std::size_t y = first_row + i;
            const std::uint8_t* from = pixel(stored, 0, orientation >= 3 ? H - 1 - y : y);
            std::uint8_t* to = pixel(strip, 0, i);
            if (orientation == 2 || orientation == 3)
                copy_mirrored(from, to, W);
            else
                std::memcpy(to, from, W * 4);
        }
        return;
    }
    const bool rows_down = orientation == 5 || orientation == 8;      // stored row = upright x
    const bool columns_right = orientation == 5 || orientation == 6;  // stored column = upright y
    for (std::size_t x = 0; x < strip.width; ++x) {
        const std::uint8_t* from = pixel(stored, 0, rows_down ? x : H - 1 - x);
        for (std::size_t i = 0; i < strip.height; ++i) {
            const std::size_t y = first_row + i;
            std::memcpy(pixel(strip, x, i), from + (columns_right ? y : W - 1 - y) * 4, 4);
        }
    }
}

}  // namespace luia
