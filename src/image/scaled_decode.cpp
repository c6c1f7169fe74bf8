/*
 * Decodes a photo already in memory into an 8-bit RGBA image that owns its pixels: either whole at
 * its own size, after the header has been checked against the file's size, or through the codec's
 * scaled row decoder when the format has one, with the whole decode as the fallback.
 */
#include "image/scaled_decode.h"

namespace luia {

Outcome<DecodedImage> decode_whole_image(ImageFormat format, FileBytes file) {
    const auto info = read_image_header(format, file);
    if (!info) return fail(info.error());
    // The header's size is weighed against the file's length before width × height × 4 bytes are
    // allocated for the pixels.
    if (auto held = check_image_file_size(format, *info, file.size()); !held) return fail(held.error());
    DecodedImage image;
    image.width = info->width;
    image.height = info->height;
    image.pixels.resize(image.width * image.height * 4);
    if (auto decoded = decode_image(format, file, *info, image.pixels.data()); !decoded) return fail(decoded.error());
    return image;
}

Outcome<DecodedImage> decode_scaled_image(ImageFormat format, FileBytes file, int short_side) {
    const ImageCodec* codec = image_codec(format);
    if (!codec || !codec->open_scaled_rows) return decode_whole_image(format, file);
    auto scaled = codec->open_scaled_rows(ImageSource(file), short_side);
    if (!scaled) return fail(scaled.error());
    DecodedImage image;
    image.width = scaled->size.width;
    image.height = scaled->size.height;
    image.pixels.resize(image.width * image.height * 4);
    // All the rows are read in one call into a buffer sized from the scaled size, not the
    // header's.
    if (auto read = scaled->rows->read_rows(image.pixels.data(), image.height); !read) return fail(read.error());
    return image;
}

}  // namespace luia
