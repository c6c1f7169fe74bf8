#include "export/export_renderer.h"

#include <algorithm>
#include <memory>
#include <span>

#include "image/exif_orientation.h"
#include "catalogue/photo_extensions.h"
#include "export/export_file.h"
#include "image/image_decoders.h"
#include "image/orientation.h"
#include "export/photo_file.h"
#include "export/photo_memory.h"
#include "export/pixel_pipeline.h"
#include "export/render_errors.h"

namespace luia {
namespace {

// Steps 6 to 9 and the encoding of step 11, strip by strip: the upright rows
// of one strip are decoded (or, when the orientation changes the row order,
// copied from the whole decoded image), rendered and handed to the encoder
// while they are still in the cache.
Outcome<std::span<const std::uint8_t>> encode_upright_jpeg(ImageFormat format, FileBytes file, const ImageInfo& info,
                                                          int orientation, const ManualEditSettings& settings,
                                                          RenderScratch& scratch) {
    std::unique_ptr<RowDecoder> rows;
    if (keeps_row_order(orientation)) {
        auto opened = open_row_decoder(format, file, info);
        if (!opened) return fail_with(OPEN_FAILED, opened.error());
        rows = std::move(*opened);
    }
    RgbaView stored{nullptr, info.width, info.height};
    if (!rows) {
        stored.pixels = scratch.decoded.reserve(info.width * info.height * 4);
        if (!stored.pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
        if (auto done = decode_image(format, file, info, stored.pixels); !done)
            return fail_with(OPEN_FAILED, done.error());
    }
    const RgbaView upright = upright_view(orientation, stored);
    std::uint8_t* strip_pixels = scratch.strip.reserve(upright.width * STRIP_ROWS * 4);
    if (!strip_pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
    const PixelLook look = make_pixel_look(settings, upright.width);

    JpegStripEncoder encoder(scratch.jpeg);
    for (std::size_t y = 0; y < upright.height; y += STRIP_ROWS) {
        const RgbaView strip{strip_pixels, upright.width, std::min(STRIP_ROWS, upright.height - y)};
        if (rows) {
            if (auto read = rows->read_rows(strip.pixels, strip.height); !read)
                return fail_with(OPEN_FAILED, read.error());
            if (orientation == 2) mirror_rows(strip);
        } else {
            copy_upright_rows(orientation, stored, y, strip);
        }
        render_export_pixels(RgbaStrip{strip, y, upright.height}, look);
        // Started after the first strip decoded, so that a file that cannot
        // be decoded fails as such.
        if (y == 0) {
            if (auto started = encoder.start(upright.width, upright.height, EXPORT_JPEG_QUALITY); !started)
                return fail_with(SAVE_FAILED, started.error());
        }
        if (auto written = encoder.write_rows(strip); !written) return fail_with(SAVE_FAILED, written.error());
    }
    auto encoded = encoder.finish();
    if (!encoded) return fail_with(SAVE_FAILED, encoded.error());
    return encoded;
}

}  // namespace

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target, RenderScratch& scratch,
                           const AdmitPhoto& admit) {
    // The stored extension is lower case, as imported.
    if (!is_exportable_photo_extension(photo.extension)) return fail(NOT_EXPORTABLE);

    auto opened = open_photo_file(std::filesystem::path(photo.path));
    if (!opened) return std::unexpected(opened.error());
    // Only the first bytes are read before the budget admits the photo.
    auto head = read_photo_head(*opened, scratch.file);
    if (!head) return std::unexpected(head.error());
    if (admit) admit(photo_memory_need(*opened, *head));

    auto bytes = read_photo_bytes(*opened, scratch.file);
    if (!bytes) return std::unexpected(bytes.error());
    const ImageFormat format = opened->format;
    auto info = read_image_header(format, *bytes);
    if (!info) return fail_with(PREPARE_FAILED, info.error());

    auto orientation = read_orientation(format, *bytes);
    if (!orientation) return fail_with(ORIENTATION_FAILED, orientation.error());

    auto encoded = encode_upright_jpeg(format, *bytes, *info, *orientation, settings, scratch);
    if (!encoded) return std::unexpected(encoded.error());
    return write_export_file(target, *encoded);
}

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target) {
    RenderScratch scratch;
    return render_export_photo(photo, settings, target, scratch);
}

}  // namespace luia
