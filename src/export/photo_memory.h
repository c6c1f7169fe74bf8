#pragma once

#include <cstddef>

#include "export/export_renderer.h"
#include "image/photo_file.h"

namespace luia {

// The bytes that rendering one photo holds, known from its first bytes:
// what its decode holds (photo_rows_need), the encoded output and one strip.
std::size_t photo_memory_need(const PhotoFile& photo, const PhotoHead& head);

// The bytes that a worker's reused buffers hold now.
std::size_t scratch_bytes(const RenderScratch& scratch);

// Frees every buffer but the photo file's.
void release_pixel_buffers(RenderScratch& scratch);

}  // namespace luia
