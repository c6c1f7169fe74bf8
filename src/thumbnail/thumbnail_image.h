#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "image/image_decoders.h"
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

}  // namespace luia
