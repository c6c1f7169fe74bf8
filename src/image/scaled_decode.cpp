#include "image/scaled_decode.h"

#include <algorithm>
#include <string>

namespace luia {
namespace {

Outcome<DecodedImage> decoded_rows(Outcome<ScaledJpegRows> jpeg) {
    if (!jpeg) return fail(jpeg.error());
    DecodedImage image;
    image.width = jpeg->size.width;
    image.height = jpeg->size.height;
    image.pixels.resize(image.width * image.height * 4);
    if (auto read = jpeg->rows->read_rows(image.pixels.data(), image.height); !read) return fail(read.error());
    return image;
}

}  // namespace

ImageSize scaled_image_size(ImageFormat format, const ImageInfo& info, int short_side) {
    if (format != ImageFormat::jpeg) return {info.width, info.height};
    return jpeg_scaled_size(info.width, info.height, short_side);
}

Outcome<DecodedImage> decode_whole_image(ImageFormat format, FileBytes file) {
    const auto info = read_image_header(format, file);
    if (!info) return fail(info.error());
    if (auto held = check_image_file_size(format, *info, file.size()); !held) return fail(held.error());
    DecodedImage image;
    image.width = info->width;
    image.height = info->height;
    image.pixels.resize(image.width * image.height * 4);
    if (auto decoded = decode_image(format, file, *info, image.pixels.data()); !decoded) return fail(decoded.error());
    return image;
}

Outcome<DecodedImage> decode_scaled_image(ImageFormat format, FileBytes file, int short_side) {
    if (format == ImageFormat::jpeg) return decoded_rows(open_scaled_jpeg_rows(file, short_side));
    return decode_whole_image(format, file);
}

Outcome<DecodedImage> decode_scaled_jpeg_file(const RegularFile& file, int short_side) {
    return decoded_rows(open_scaled_jpeg_file_rows(file, short_side));
}

}  // namespace luia
