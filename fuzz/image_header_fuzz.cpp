// Treats arbitrary bytes as a photo file: signature, header, orientation,
// and for small images the whole decode and the turn upright, as the export
// does them. Checks that a header never promises an image without pixels or
// above the limit, and lets the sanitizers watch every read and write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "image/byte_buffer.h"
#include "image/exif_orientation.h"
#include "image/image_codec.h"
#include "image/image_format.h"
#include "image/orientation.h"

namespace {

// Larger images are only checked up to their header: decoding them would
// spend the fuzzer's time in the codecs' pixel loops.
constexpr std::size_t DECODED_PIXELS_LIMIT = std::size_t{1} << 18;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const luia::FileBytes file(data, size);
    const luia::ImageFormat format = luia::format_from_signature(file.first(std::min<std::size_t>(size, 16)));
    require(!luia::format_name(format).empty());

    const auto info = luia::read_image_header(format, file);
    if (!info) {
        require(!info.error().empty());
        return 0;
    }
    require(info->width > 0 && info->height > 0);
    require(info->width <= luia::MAX_IMAGE_PIXELS / info->height);
    if (info->width * info->height > DECODED_PIXELS_LIMIT) return 0;

    const auto orientation = luia::read_orientation(format, file);
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    if (!luia::decode_image(format, file, *info, rgba.data())) return 0;
    const luia::RgbaView stored{rgba.data(), info->width, info->height};
    const luia::RgbaView shape = luia::upright_view(orientation.value_or(1), stored);
    require(shape.width * shape.height == info->width * info->height);
    std::vector<std::uint8_t> upright(rgba.size());
    luia::copy_upright_rows(orientation.value_or(1), stored, 0, {upright.data(), shape.width, shape.height});
    return 0;
}
