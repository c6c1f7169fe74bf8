#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <cstring>
#include <memory>
#include <string>

#include "image/image_decoders.h"

namespace luia {
namespace {

struct StbiDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The failure text is kept per thread by the decoder.
std::string failure_text() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown BMP error";
}

// The pixels' bit depth from the header (its place depends on the header's
// kind); the pixel data is stored without compression.
std::size_t bits_per_pixel(FileBytes file) {
    const std::size_t header = file.size() >= 18 ? file[14] | file[15] << 8 : 0;
    const std::size_t at = header == 12 ? 24 : 28;
    return file.size() >= at + 2 ? file[at] | file[at + 1] << 8 : 1;
}

bool fits_int(FileBytes file) { return file.size() <= static_cast<std::size_t>(INT32_MAX); }

}  // namespace

Outcome<ImageInfo> read_bmp_header(FileBytes file) {
    if (!fits_int(file)) return fail("the BMP file is too large");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels))
        return fail(failure_text());
    ImageInfo info{static_cast<std::size_t>(width), static_cast<std::size_t>(height)};
    info.decoder_bytes = info.width * info.height * 4;  // the decoder's own copy of the image
    info.min_file_bytes = info.width * info.height / 8 * bits_per_pixel(file);
    return info;
}

Status decode_bmp(FileBytes file, const ImageInfo& info, std::uint8_t* rgba) {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, StbiDeleter> pixels(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4));
    if (!pixels) return fail(failure_text());
    if (static_cast<std::size_t>(width) != info.width || static_cast<std::size_t>(height) != info.height)
        return fail("the BMP size changed while it was decoded");
    std::memcpy(rgba, pixels.get(), info.width * info.height * 4);
    return {};
}

}  // namespace luia
