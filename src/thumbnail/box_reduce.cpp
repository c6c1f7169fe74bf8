/*
 * Box-filter downscaling: integer division maps each target column and row to a source span. For
 * source width 5 and target width 2, columns are 0, 2, 5, giving spans of 2 and 3 pixels.
 */
#include "thumbnail/box_reduce.h"

#include <vector>

namespace luia {

void reduce_image(RgbaView source, RgbaView target) {
    std::vector<std::size_t> columns(target.width + 1);
    for (std::size_t x = 0; x <= target.width; ++x) columns[x] = x * source.width / target.width;
    for (std::size_t y = 0; y < target.height; ++y) {
        const std::size_t y0 = y * source.height / target.height, y1 = (y + 1) * source.height / target.height;
        std::uint8_t* out = target.pixels + y * target.width * 4;
        for (std::size_t x = 0; x < target.width; ++x, out += 4)
            average_box(source.pixels, source.width, columns[x], columns[x + 1], y0, y1, out);
    }
}

}  // namespace luia
