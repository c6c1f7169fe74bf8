#include "export/photo_memory.h"

#include "image/orientation.h"

namespace luia {

std::size_t photo_memory_need(const PhotoFile& photo, const PhotoHead& head) {
    if (!head.info) return UNKNOWN_PHOTO_NEED;
    const ImageInfo& info = *head.info;
    const ImageFormat format = photo.format;
    const int orientation = head.orientation;
    const std::size_t pixels = info.width * info.height;
    const std::size_t strip = info.width > info.height ? info.width : info.height;
    // A photo whose rows are read from the file where they lie holds only
    // the first bytes of its file. Only those, or a JPEG, are sure to stream
    // when their rows keep their order; an interlaced PNG, WebP, a run-length
    // coded BMP and every turned photo are decoded whole first.
    const bool from_file = reads_rows_from_file(head);
    const bool streams = keeps_row_order(orientation) && (from_file || format == ImageFormat::jpeg);
    const std::size_t file = from_file ? head.bytes.size() : static_cast<std::size_t>(photo.file.size);
    const std::size_t whole = streams ? 0 : pixels * 4;
    // The decoder's own buffers, as its header tells them, and the encoder's
    // growing output, generous for photos.
    const std::size_t output = pixels;
    return file + whole + info.decoder_bytes + output + strip * STRIP_ROWS * 4;
}

std::size_t scratch_bytes(const RenderScratch& scratch) {
    return scratch.file.capacity() + scratch.decoded.capacity() + scratch.strip.capacity() + scratch.jpeg.capacity();
}

void release_pixel_buffers(RenderScratch& scratch) {
    scratch.file = {};
    scratch.decoded = {};
    scratch.strip = {};
    scratch.jpeg = {};
}

}  // namespace luia
