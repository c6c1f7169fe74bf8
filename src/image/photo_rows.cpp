#include "image/photo_rows.h"

#include "image/exif_orientation.h"
#include "image/orientation.h"
#include "image/photo_errors.h"

namespace luia {
namespace {

ImageSize rows_size(const ImageCodec& codec, const ImageInfo& info, const RowsRequest& request) {
    if (request.use == RowsUse::thumbnail && codec.scaled_size) return codec.scaled_size(info, request.short_side);
    return {info.width, info.height};
}

std::string_view header_lead(const PhotoFile& photo, const RowsRequest& request) {
    return request.use == RowsUse::export_image ? photo.leads.prepare : photo.leads.open;
}

// The header of a photo whose first bytes did not hold it, from the whole file.
Outcome<ImageInfo> header_of(const PhotoFile& photo, const PhotoHead& head, const ImageSource& source,
                             const RowsRequest& request) {
    if (head.info) return *head.info;
    auto info = read_image_header(photo.format, source);
    if (!info) return fail_with(header_lead(photo, request), info.error());
    if (request.use == RowsUse::thumbnail) {
        if (auto held = check_image_file_size(photo.format, *info, source.size()); !held)
            return fail_with(photo.leads.open, held.error());
    }
    return info;
}

// A header read with the file gave the orientation; the others' is read
// where the EXIF block lies.
Outcome<int> orientation_of(const PhotoFile& photo, const PhotoHead& head, const ImageCodec& codec,
                            const ImageSource& source, const RowsRequest& request) {
    if (codec.header_from_file) return head.orientation;
    auto orientation = read_orientation(photo.format, source);
    if (orientation) return orientation;
    if (request.use == RowsUse::thumbnail) return 1;
    return fail_with(ORIENTATION_FAILED, orientation.error());
}

}  // namespace

RowsNeed photo_rows_need(const PhotoFile& photo, const PhotoHead& head, const RowsRequest& request) {
    const ImageCodec* codec = image_codec(photo.format);
    if (!head.info || !codec) return {{}, UNKNOWN_PHOTO_NEED};
    const ImageInfo& info = *head.info;
    const ImageSize size = rows_size(*codec, info, request);
    const auto file_size = static_cast<std::size_t>(photo.file.size);
    const std::size_t pixels = size.width * size.height * 4;
    if (request.use == RowsUse::thumbnail) {
        // A thumbnail holds the decoded image whole. The file is counted for
        // every photo that the decoder does not reduce: a margin over a
        // decoder that reads the rows from the file.
        const std::size_t file = codec->open_scaled_rows ? 0 : file_size;
        return {size, file + pixels + info.decoder_bytes};
    }
    // Rows read where they lie hold only the file's first bytes, and stream
    // when they keep their order. Every other photo is counted with its file
    // and its whole image: a margin over a PNG that is not interlaced, whose
    // rows stream from the file too.
    const bool in_place = info.rows_in_place;
    const std::size_t file = in_place ? head.bytes.size() : file_size;
    const std::size_t whole = in_place && keeps_row_order(head.orientation) ? 0 : pixels;
    return {size, file + whole + info.decoder_bytes};
}

Outcome<PhotoRows> open_photo_rows(const PhotoFile& photo, const PhotoHead& head, const RowsRequest& request,
                                   ByteBuffer& file, ByteBuffer& pixels) {
    const ImageCodec* codec = image_codec(photo.format);
    if (!codec) return fail_with(header_lead(photo, request), read_image_header(photo.format, FileBytes{}).error());
    const ImageSource source(photo.file);
    auto info = header_of(photo, head, source, request);
    if (!info) return std::unexpected(info.error());
    auto orientation = orientation_of(photo, head, *codec, source, request);
    if (!orientation) return std::unexpected(orientation.error());

    PhotoRows opened{nullptr, {nullptr, info->width, info->height}, *orientation};
    if (request.use == RowsUse::thumbnail && codec->open_scaled_rows) {
        auto scaled = codec->open_scaled_rows(source, request.short_side);
        if (!scaled) return fail_with(photo.leads.open, scaled.error());
        opened.rows = std::move(scaled->rows);
        opened.whole = {nullptr, scaled->size.width, scaled->size.height};
        return opened;
    }
    auto rows = codec->open_rows(source, *info);
    if (!rows) return fail_with(photo.leads.open, rows.error());
    opened.rows = std::move(*rows);
    if (opened.rows) return opened;
    opened.whole.pixels = pixels.reserve(info->width * info->height * 4);
    if (!opened.whole.pixels) return fail_with(photo.leads.open, OUT_OF_MEMORY);
    if (auto done = codec->decode_whole(source, *info, opened.whole.pixels, file); !done)
        return fail_with(photo.leads.open, done.error());
    return opened;
}

Status read_whole_rows(PhotoRows& rows, ByteBuffer& pixels) {
    if (!rows.rows) return {};
    rows.whole.pixels = pixels.reserve(rows.whole.width * rows.whole.height * 4);
    if (!rows.whole.pixels) return fail(OUT_OF_MEMORY);
    if (auto read = rows.rows->read_rows(rows.whole.pixels, rows.whole.height); !read) return read;
    rows.rows = nullptr;
    return {};
}

}  // namespace luia
