#include "export/photo_memory.h"

#include "export/jpeg_encoder.h"

namespace luia {

std::size_t photo_memory_need(const ImageInfo& info, int orientation) {
    const std::size_t rgba = info.width * info.height * 4;
    const bool quarter_turn = orientation >= 5 && orientation <= 8;
    return rgba + (quarter_turn ? rgba : 0) + jpeg_output_bound(info.width, info.height);
}

std::size_t scratch_bytes(const RenderScratch& scratch) {
    return scratch.file.capacity() + scratch.decoded.capacity() + scratch.turned.capacity() + scratch.jpeg.capacity();
}

void release_pixel_buffers(RenderScratch& scratch) {
    scratch.decoded = {};
    scratch.turned = {};
    scratch.jpeg = {};
}

}  // namespace luia
