#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "export/image_format.h"
#include "model/outcome.h"

namespace luia {

using FileBytes = std::span<const std::uint8_t>;

struct ImageInfo {
    std::size_t width = 0;
    std::size_t height = 0;
};

// Images above this many pixels are refused when their header is read
// (1 GiB of RGBA per image, two such buffers per export worker).
inline constexpr std::size_t MAX_EXPORT_PIXELS = std::size_t{1} << 28;

// The dimensions of a JPEG, PNG, WebP or BMP file, or the decoder's text.
// Any other format has no decoder here.
Outcome<ImageInfo> read_image_header(ImageFormat format, FileBytes file);

// Decodes the whole image as 8-bit RGBA into rgba (width x height x 4 bytes):
// grey expands to three equal channels, a missing alpha becomes 255, 16-bit
// channels are scaled to 8 bits.
Status decode_image(ImageFormat format, FileBytes file, const ImageInfo& info, std::uint8_t* rgba);

// One decoder per format, behind the two functions above.
Outcome<ImageInfo> read_jpeg_header(FileBytes file);
Status decode_jpeg(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<ImageInfo> read_png_header(FileBytes file);
Status decode_png(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<ImageInfo> read_webp_header(FileBytes file);
Status decode_webp(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<ImageInfo> read_bmp_header(FileBytes file);
Status decode_bmp(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);

}  // namespace luia
