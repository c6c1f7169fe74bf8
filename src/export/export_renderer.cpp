#include "export/export_renderer.h"

#include <algorithm>
#include <memory>
#include <span>

#include "export/export_file.h"
#include "export/photo_memory.h"
#include "export/pixel_pipeline.h"
#include "export/render_errors.h"
#include "image/orientation.h"
#include "image/photo_extensions.h"
#include "image/photo_file.h"
#include "image/photo_rows.h"

namespace luia {
namespace {

// Step 6: the rows as they stream, or, when the orientation changes their
// order, the whole image read first.
Status keep_row_order(PhotoRows& stored, RenderScratch& scratch) {
    if (keeps_row_order(stored.orientation)) return {};
    if (auto read = read_whole_rows(stored, scratch.decoded); !read) return fail_with(OPEN_FAILED, read.error());
    return {};
}

// Steps 6 to 9 and the encoding of step 11, strip by strip: the upright rows
// of one strip are decoded (or, when the orientation changes the row order,
// copied from the whole decoded image), rendered and handed to the encoder
// while they are still in the cache.
Outcome<std::span<const std::uint8_t>> encode_upright_jpeg(const PhotoRows& stored, const ManualEditSettings& settings,
                                                           RenderScratch& scratch) {
    const int orientation = stored.orientation;
    const RgbaView upright = upright_view(orientation, stored.whole);
    std::uint8_t* strip_pixels = scratch.strip.reserve(upright.width * STRIP_ROWS * 4);
    if (!strip_pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
    const PixelLook look = make_pixel_look(settings, upright.width);

    JpegStripEncoder encoder(scratch.jpeg);
    for (std::size_t y = 0; y < upright.height; y += STRIP_ROWS) {
        const RgbaView strip{strip_pixels, upright.width, std::min(STRIP_ROWS, upright.height - y)};
        if (stored.rows) {
            if (auto read = stored.rows->read_rows(strip.pixels, strip.height); !read)
                return fail_with(OPEN_FAILED, read.error());
            if (orientation == 2) mirror_rows(strip);
        } else {
            copy_upright_rows(orientation, stored.whole, y, strip);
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

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings, const std::filesystem::path& target,
                           RenderScratch& scratch, const AdmitPhoto& admit) {
    // The stored extension is lower case, as imported.
    if (!is_exportable_photo_extension(photo.extension)) return fail(NOT_EXPORTABLE);

    auto opened = open_photo_file(std::filesystem::path(photo.path), EXPORT_PHOTO_LEADS);
    if (!opened) return std::unexpected(opened.error());
    // Only the first bytes are read before the budget admits the photo.
    auto head = read_photo_head(*opened, scratch.file);
    if (!head) return std::unexpected(head.error());
    if (admit) admit(photo_memory_need(*opened, *head));

    auto stored = open_photo_rows(*opened, *head, {}, scratch.file, scratch.decoded);
    if (!stored) return std::unexpected(stored.error());
    if (auto kept = keep_row_order(*stored, scratch); !kept) return kept;
    auto encoded = encode_upright_jpeg(*stored, settings, scratch);
    if (!encoded) return std::unexpected(encoded.error());
    return write_export_file(target, *encoded);
}

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target) {
    RenderScratch scratch;
    return render_export_photo(photo, settings, target, scratch);
}

}  // namespace luia
