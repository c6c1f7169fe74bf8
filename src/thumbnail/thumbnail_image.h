#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image/image_codec.h"
#include "image/jpeg_encoder.h"
#include "image/photo_file.h"
#include "model/outcome.h"

namespace luia {

inline constexpr int THUMBNAIL_JPEG_QUALITY = 80;

// From this shorter side on a thumbnail is one large photo on screen, the
// pre-edit preview's source among them (at least this size, which holds its
// 720 pixels; the grid's tiles ask for less): it keeps the colour of every
// pixel, so that a strong colour band on a hue edge shows in the preview as
// the export writes it.
inline constexpr int FULL_CHROMA_THUMBNAIL_SIDE = 768;
inline constexpr int FULL_CHROMA_THUMBNAIL_QUALITY = 90;
// The name of that form in the disk cache's keys: a new one with any change of the form.
inline constexpr std::string_view FULL_CHROMA_THUMBNAIL_FORM = "444q90";

// How a thumbnail of this shorter side is encoded, and the name of that form
// in the disk cache's key (empty for the tiles' 4:2:0 form, whose entries
// were stored before there was another).
struct ThumbnailEncoding {
    int quality = THUMBNAIL_JPEG_QUALITY;
    JpegChroma chroma = JpegChroma::half;
    std::string_view cache_form;
};

ThumbnailEncoding thumbnail_encoding(int short_side);

// The largest photo that is answered as its own file: no photo that the web
// view may draw is larger.
inline constexpr std::uint64_t MAX_FILE_ANSWER_BYTES = std::uint64_t{64} << 20;

// A JPEG made here, or the photo's own file, open and streamed as it is
// (never read whole, never cached), for a format that the web view may draw
// and the decoders here cannot.
struct Thumbnail {
    std::string bytes;
    std::optional<RegularFile> file;
    std::string_view content_type;
};

// The photo upright, its shorter side at most `short_side` pixels (never
// enlarged), as a JPEG; the grid's square tiles are then covered pixel for
// pixel. The format comes from the first bytes, the name's extension as
// fallback. Fails with the decoder's text.
Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side);

// The bytes that make_thumbnail holds for a photo, known from its first
// bytes: the file, the decoded image (scaled by the JPEG decoder, else
// whole), the decoder's buffers and the small copies.
std::size_t thumbnail_memory_need(const PhotoFile& photo, const PhotoHead& head, int short_side);

// The thumbnail of an open photo file named `name`, within a memory budget:
// only its first bytes are read before admit is called with its need, then
// the rest is read. A file whose first bytes are no image, or larger than
// any photo, fails at once. A GIF, which has no decoder here, is answered as
// the file, and so is a photo of a previewable extension that the decoders
// cannot read (the web view may still draw it), when it is no larger than
// a photo and its header does not give more pixels than the decoders' limit.
Outcome<Thumbnail> make_file_thumbnail(PhotoFile photo, const std::filesystem::path& name, int short_side,
                                       const AdmitPhoto& admit);

}  // namespace luia
