#pragma once

#include <cstddef>
#include <filesystem>

#include "image/byte_buffer.h"
#include "image/jpeg_encoder.h"
#include "image/photo_file.h"
#include "model/manual_settings.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// Memory that one export worker reuses from photo to photo.
struct RenderScratch {
    ByteBuffer file;     // the photo file's first bytes, then all of them
    ByteBuffer decoded;  // the whole image as decoded, when its rows cannot stream
    ByteBuffer strip;    // a few upright rows on their way to the encoder
    JpegBuffer jpeg;     // the encoded output
};

// Upright rows per strip: 16 rows of a 6000-pixel photo are 384 KiB, which
// stay in the second-level cache from the decoder to the encoder.
inline constexpr std::size_t STRIP_ROWS = 16;

// Renders one photo with the clamped settings into a JPEG file at target.
// The target is written only once the photo is encoded, and only ever holds
// a whole file.
Status render_export_photo(const Photo& photo, const ManualEditSettings& settings, const std::filesystem::path& target,
                           RenderScratch& scratch, const AdmitPhoto& admit = {});

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings, const std::filesystem::path& target);

}  // namespace luia
