#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "image/image_decoders.h"
#include "export/photo_file.h"
#include "model/outcome.h"

namespace luia {

inline constexpr int THUMBNAIL_JPEG_QUALITY = 80;

struct Thumbnail {
    std::string bytes;
    std::string_view content_type;
};

// The photo upright, its shorter side at most `short_side` pixels (never
// enlarged), as a JPEG; the grid's square tiles are then covered pixel for
// pixel. The format comes from the first bytes, the name's extension as
// fallback. A GIF, which has no decoder here, is answered as it is, and so
// is a photo of a previewable extension that the decoders cannot read (the
// web view may still draw it), unless its header gives more pixels than the
// decoders' limit.
Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side);

// The bytes that make_thumbnail holds for a photo, known from its first
// bytes: the file, the decoded image (scaled by the JPEG decoder, else
// whole), the decoder's buffers and the small copies.
std::size_t thumbnail_memory_need(const PhotoFile& photo, const PhotoHead& head, int short_side);

// make_thumbnail of an open photo file named `name`, within a memory budget:
// only its first bytes are read before admit is called with its need, then
// the rest is read. A file larger than any photo fails from its size; one
// whose first bytes show that it cannot be decoded fails there, unless it
// is answered as the file.
Outcome<Thumbnail> make_file_thumbnail(const PhotoFile& photo, const std::filesystem::path& name, int short_side,
                                       const AdmitPhoto& admit);

}  // namespace luia
