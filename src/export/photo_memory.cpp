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
    // Only a JPEG whose rows keep their order is sure to stream; an interlaced
    // PNG, WebP, BMP and every turned photo are decoded whole first.
    const bool streams = format == ImageFormat::jpeg && keeps_row_order(orientation);
    const std::size_t whole = streams ? 0 : pixels * 4;
    // The decoder's own buffers, as its header tells them, and the encoder's
    // growing output, generous for photos.
    const std::size_t output = pixels;
    return static_cast<std::size_t>(photo.file.size) + whole + info.decoder_bytes + output + strip * STRIP_ROWS * 4;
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
