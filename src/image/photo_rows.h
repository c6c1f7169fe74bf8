#pragma once

#include <cstddef>
#include <memory>

#include "image/byte_buffer.h"
#include "image/image_codec.h"
#include "image/photo_file.h"
#include "image/rgba_view.h"
#include "model/outcome.h"

namespace luia {

// What a photo's rows are read for.
enum class RowsUse {
    // The export: the whole image at its own size; an orientation that
    // cannot be read fails the photo.
    export_image,
    // A thumbnail: reduced by the decoder where its format has reductions
    // (damage past the header then keeps what decoded, as the web view would
    // draw the file); an orientation that cannot be read counts as upright.
    // Every failure leads with the text of a photo that cannot be opened.
    thumbnail,
};

struct RowsRequest {
    RowsUse use = RowsUse::export_image;
    int short_side = 0;  // of a thumbnail
};

// A photo's rows, top row first as stored: streamed by a decoder, or the
// whole image decoded first where the format has no other way.
struct PhotoRows {
    std::unique_ptr<RowDecoder> rows;  // none when `whole` holds the image
    RgbaView whole;                    // the size of the rows; pixels only when decoded whole
    int orientation = 1;
};

// What the decode of a photo holds, known from its first bytes: the image's
// size as decoded, and the bytes of the file, of the whole image and of the
// decoder that it keeps; UNKNOWN_PHOTO_NEED bytes when the header lies
// beyond the first bytes.
struct RowsNeed {
    ImageSize size;
    std::size_t bytes = 0;
};
RowsNeed photo_rows_need(const PhotoFile& photo, const PhotoHead& head, const RowsRequest& request);

// Opens the rows of a photo whose head was read. The rows read from the
// file as they are asked for, except a WebP's, which its decoder reads
// whole into `file`; an image decoded whole is in `pixels`. Fails with
// the texts of the photo's leads.
Outcome<PhotoRows> open_photo_rows(const PhotoFile& photo, const PhotoHead& head, const RowsRequest& request,
                                   ByteBuffer& file, ByteBuffer& pixels);

// Reads the rest of the rows into `pixels`, so that `whole` holds the image.
Status read_whole_rows(PhotoRows& rows, ByteBuffer& pixels);

}  // namespace luia
