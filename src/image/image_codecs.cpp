/*
 * Dispatches header reading, pixel-count checks and decoding to the codec tables of the four
 * formats, found by format in CODECS. read_image_header reads a header through the codec, then
 * refuses images without pixels or above MAX_IMAGE_PIXELS. decode_image and open_row_decoder wrap
 * in-memory bytes in an ImageSource before calling the codec.
 */
#include <array>
#include <string>

#include "image/image_codec.h"

namespace luia {

namespace {

// image_codec scans these in order and returns the first whose format matches.
constexpr std::array<const ImageCodec*, 4> CODECS{&JPEG_CODEC, &PNG_CODEC, &WEBP_CODEC, &BMP_CODEC};

Outcome<ImageInfo> read_format_header(ImageFormat format, const ImageSource& source) {
    if (const ImageCodec* codec = image_codec(format)) return codec->read_header(source);
    if (format == ImageFormat::none) return fail("the file is not in a known image format");
    return fail(std::string("no decoder for ") + std::string(format_name(format)) + " images");
}

// Dividing the limit avoids overflowing width × height; height must not be 0, which both callers
// check first. At 20000 × 20000, 2^28 / 20000 is 13421, so the image is above the limit.
bool above_pixel_limit(const ImageInfo& info) { return info.width > MAX_IMAGE_PIXELS / info.height; }

}  // namespace

const ImageCodec* image_codec(ImageFormat format) {
    for (const ImageCodec* codec : CODECS)
        if (codec->format == format) return codec;
    return nullptr;
}

bool header_above_pixel_limit(ImageFormat format, FileBytes file) {
    const auto info = read_format_header(format, ImageSource(file));
    // A header that fails to read counts as not above the limit.
    return info && info->width > 0 && info->height > 0 && above_pixel_limit(*info);
}

Status check_pixel_count(const ImageInfo& info) {
    if (info.width == 0 || info.height == 0) return fail("the image has no pixels");
    if (above_pixel_limit(info))
        return fail("the image of " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                    " pixels is larger than the limit of " + std::to_string(MAX_IMAGE_PIXELS) + " pixels");
    return {};
}

Outcome<ImageInfo> read_image_header(ImageFormat format, const ImageSource& source) {
    Outcome<ImageInfo> info = read_format_header(format, source);
    if (!info) return info;
    if (auto counted = check_pixel_count(*info); !counted) return std::unexpected(counted.error());
    return info;
}

Outcome<ImageInfo> read_image_header(ImageFormat format, FileBytes file) {
    return read_image_header(format, ImageSource(file));
}

Status check_image_file_size(ImageFormat format, const ImageInfo& info, std::uint64_t file_size) {
    // A min_file_bytes left at 0 accepts a file of any size.
    if (file_size >= info.min_file_bytes) return {};
    return fail("the " + std::string(format_name(format)) + " data is cut short");
}

Outcome<std::unique_ptr<RowDecoder>> open_row_decoder(ImageFormat format, FileBytes file, const ImageInfo& info) {
    const ImageCodec* codec = image_codec(format);
    // A format without a codec yields a null decoder rather than an error.
    if (!codec) return nullptr;
    return codec->open_rows(ImageSource(file), info);
}

Status decode_image(ImageFormat format, FileBytes file, const ImageInfo& info, std::uint8_t* rgba) {
    const ImageCodec* codec = image_codec(format);
    if (!codec) return fail("no decoder for this format");
    // A local buffer for a decoder that reads the source's bytes whole; it is freed on return.
    ByteBuffer unused;
    return codec->decode_whole(ImageSource(file), info, rgba, unused);
}

}  // namespace luia
