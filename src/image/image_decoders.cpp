/*
 * Routes header reading, pixel checks and decoding through a switch on the format to each format's
 * own functions over bytes in memory, plus a path that reads JPEG and BMP rows from a RegularFile.
 * read_image_header reads the header, then applies check_pixel_count. open_row_decoder returns row
 * decoders only for JPEG and PNG, and decode_image decodes a JPEG by reading every row through
 * such a decoder, while PNG, WebP and BMP decode whole.
 */
#include "image/image_decoders.h"

#include <string>

namespace luia {

namespace {

// none gets its own text; any other format without a case is named in the failure.
Outcome<ImageInfo> read_format_header(ImageFormat format, FileBytes file) {
    switch (format) {
        case ImageFormat::jpeg:
            return read_jpeg_header(file);
        case ImageFormat::png:
            return read_png_header(file);
        case ImageFormat::webp:
            return read_webp_header(file);
        case ImageFormat::bmp:
            return read_bmp_header(file);
        case ImageFormat::none:
            return fail("the file is not in a known image format");
        default:
            return fail(std::string("no decoder for ") + std::string(format_name(format)) + " images");
    }
}

// Divides rather than multiplies to avoid overflow; height must be nonzero, as both callers
// ensure.
bool above_pixel_limit(const ImageInfo& info) { return info.width > MAX_IMAGE_PIXELS / info.height; }

}  // namespace

// The same four formats that read_format_header and decode_image handle.
bool has_decoder(ImageFormat format) {
    return format == ImageFormat::jpeg || format == ImageFormat::png || format == ImageFormat::webp ||
           format == ImageFormat::bmp;
}

bool header_above_pixel_limit(ImageFormat format, FileBytes file) {
    const auto info = read_format_header(format, file);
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

Outcome<ImageInfo> read_image_header(ImageFormat format, FileBytes file) {
    Outcome<ImageInfo> info = read_format_header(format, file);
    if (!info) return info;
    if (auto counted = check_pixel_count(*info); !counted) return std::unexpected(counted.error());
    return info;
}

Status check_image_file_size(ImageFormat format, const ImageInfo& info, std::uint64_t file_size) {
    // A min_file_bytes of 0 accepts any file size.
    if (file_size >= info.min_file_bytes) return {};
    return fail("the " + std::string(format_name(format)) + " data is cut short");
}

Outcome<std::unique_ptr<RowDecoder>> open_row_decoder(ImageFormat format, FileBytes file, const ImageInfo& info) {
    switch (format) {
        case ImageFormat::jpeg:
            return open_jpeg_rows(file, info);
        case ImageFormat::png:
            return open_png_rows(file, info);
        default:
            // WebP, BMP and the rest return no row decoder; the caller then decodes them whole
            // with decode_image.
            return nullptr;
    }
}

Outcome<std::unique_ptr<RowDecoder>> open_file_row_decoder(ImageFormat format, const RegularFile& file, FileBytes head,
                                                           const ImageInfo& info) {
    // Only when the header marked the rows as readable in place; BMP also gets head, the file's
    // first bytes that hold its headers.
    if (format == ImageFormat::jpeg && info.reads_rows_from_file) return open_jpeg_file_rows(file, info);
    if (format == ImageFormat::bmp && info.reads_rows_from_file) return open_bmp_file_rows(file, head, info);
    return fail("the rows of this image cannot be read from the file where they lie");
}

Status decode_image(ImageFormat format, FileBytes file, const ImageInfo& info, std::uint8_t* rgba) {
    switch (format) {
        case ImageFormat::jpeg: {
            auto rows = open_jpeg_rows(file, info);
            if (!rows) return std::unexpected(rows.error());
            // A single call asks for all info.height rows, so rgba must hold width × height × 4
            // bytes.
            return (*rows)->read_rows(rgba, info.height);
        }
        case ImageFormat::png:
            return decode_png(file, info, rgba);
        case ImageFormat::webp:
            return decode_webp(file, info, rgba);
        case ImageFormat::bmp:
            return decode_bmp(file, info, rgba);
        default:
            // Reached for none and for any format outside the four with decoders.
            return fail("no decoder for this format");
    }
}

}  // namespace luia
