#pragma once

#include <cstddef>

#include "export/export_renderer.h"
#include "export/image_decoders.h"

namespace luia {

// The bytes that rendering one photo holds beyond its file, known from its
// header: the decoded image, the upright copy of a quarter turn, and the
// encoder's output bound.
std::size_t photo_memory_need(const ImageInfo& info, int orientation);

// The bytes that a worker's reused buffers hold now.
std::size_t scratch_bytes(const RenderScratch& scratch);

// Frees every buffer but the photo file's.
void release_pixel_buffers(RenderScratch& scratch);

}  // namespace luia
