#include "export/export_renderer.h"

#include <algorithm>
#include <memory>
#include <span>

#include "export/export_file.h"
#include "export/photo_memory.h"
#include "export/pixel_pipeline.h"
#include "export/render_errors.h"
#include "image/exif_orientation.h"
#include "image/image_decoders.h"
#include "image/orientation.h"
#include "image/photo_extensions.h"
#include "image/photo_file.h"

namespace luia {
namespace {

// The photo's rows as stored: read by a row decoder, or copied from the
// whole decoded image.
struct StoredRows {
    std::unique_ptr<RowDecoder> rows;
    RgbaView whole;
};

// Step 6 on the whole file: a row decoder when the rows keep their order and
// the format decodes row by row, else the whole image decoded.
Outcome<StoredRows> decode_stored_rows(ImageFormat format, FileBytes file, const ImageInfo& info, int orientation,
                                       RenderScratch& scratch) {
    StoredRows stored{nullptr, {nullptr, info.width, info.height}};
    if (keeps_row_order(orientation)) {
        auto opened = open_row_decoder(format, file, info);
        if (!opened) return fail_with(OPEN_FAILED, opened.error());
        stored.rows = std::move(*opened);
    }
    if (!stored.rows) {
        stored.whole.pixels = scratch.decoded.reserve(info.width * info.height * 4);
        if (!stored.whole.pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
        if (auto done = decode_image(format, file, info, stored.whole.pixels); !done)
            return fail_with(OPEN_FAILED, done.error());
    }
    return stored;
}

// The rows of a decoder that reads them from the file, as they stream, or
// all read first when the orientation changes their order.
Outcome<StoredRows> stored_file_rows(std::unique_ptr<RowDecoder> rows, const ImageInfo& info, int orientation,
                                     RenderScratch& scratch) {
    StoredRows stored{std::move(rows), {nullptr, info.width, info.height}};
    if (keeps_row_order(orientation)) return stored;
    stored.whole.pixels = scratch.decoded.reserve(info.width * info.height * 4);
    if (!stored.whole.pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
    if (auto read = stored.rows->read_rows(stored.whole.pixels, info.height); !read)
        return fail_with(OPEN_FAILED, read.error());
    stored.rows = nullptr;
    return stored;
}

// Steps 6 to 9 and the encoding of step 11, strip by strip: the upright rows
// of one strip are decoded (or, when the orientation changes the row order,
// copied from the whole decoded image), rendered and handed to the encoder
// while they are still in the cache.
Outcome<std::span<const std::uint8_t>> encode_upright_jpeg(const StoredRows& stored, int orientation,
                                                           const ManualEditSettings& settings, RenderScratch& scratch) {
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

    const ImageFormat format = opened->format;
    if (reads_rows_from_file(*head)) {
        // The header and orientation are those of the head; the rows are
        // read from the file as the strips need them.
        auto rows = open_file_row_decoder(format, opened->file, head->bytes, *head->info);
        if (!rows) return fail_with(OPEN_FAILED, rows.error());
        auto stored = stored_file_rows(std::move(*rows), *head->info, head->orientation, scratch);
        if (!stored) return std::unexpected(stored.error());
        auto encoded = encode_upright_jpeg(*stored, head->orientation, settings, scratch);
        if (!encoded) return std::unexpected(encoded.error());
        return write_export_file(target, *encoded);
    }

    auto bytes = read_photo_bytes(*opened, scratch.file);
    if (!bytes) return std::unexpected(bytes.error());
    auto info = read_image_header(format, *bytes);
    if (!info) return fail_with(PREPARE_FAILED, info.error());

    auto orientation = read_orientation(format, *bytes);
    if (!orientation) return fail_with(ORIENTATION_FAILED, orientation.error());

    auto stored = decode_stored_rows(format, *bytes, *info, *orientation, scratch);
    if (!stored) return std::unexpected(stored.error());
    auto encoded = encode_upright_jpeg(*stored, *orientation, settings, scratch);
    if (!encoded) return std::unexpected(encoded.error());
    return write_export_file(target, *encoded);
}

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target) {
    RenderScratch scratch;
    return render_export_photo(photo, settings, target, scratch);
}

}  // namespace luia
