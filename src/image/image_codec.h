#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/byte_buffer.h"
#include "image/image_format.h"
#include "image/image_source.h"
#include "model/outcome.h"

namespace luia {

struct ImageInfo {
    std::size_t width = 0;
    std::size_t height = 0;
    // What the decoder itself holds while it decodes the whole image, beside
    // the pixels it hands out (a progressive JPEG's coefficients, for one).
    std::size_t decoder_bytes = 0;
    // No complete file of this image is shorter: a file below it is cut
    // short, or only a header.
    std::size_t min_file_bytes = 0;
    // The rows are read where they lie in the file, a few at a time (a JPEG,
    // an uncompressed BMP): the export's memory need counts no more of the
    // file than its first bytes.
    bool rows_in_place = false;
    // The orientation that the decoder read with the header (a JPEG's first
    // EXIF block, 1 without one); 0 where the header holds none.
    int orientation = 0;
};

struct ImageSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// Images above this many pixels are refused when their header is read
// (1 GiB of RGBA per image).
inline constexpr std::size_t MAX_IMAGE_PIXELS = std::size_t{1} << 28;

// Reads an image from its top row down, as 8-bit RGBA: grey expands to three
// equal channels, a missing alpha becomes 255, 16-bit channels are scaled to
// 8 bits.
class RowDecoder {
  public:
    virtual ~RowDecoder() = default;
    // The next `rows` rows into rgba (rows x width x 4 bytes).
    virtual Status read_rows(std::uint8_t* rgba, std::size_t rows) = 0;
};

// Rows reduced by the decoder itself, and their size.
struct ScaledRows {
    std::unique_ptr<RowDecoder> rows;
    ImageSize size;
};

// One format's decoder. Every one reads from an ImageSource; a failure is
// the decoder's text.
struct ImageCodec {
    ImageFormat format = ImageFormat::none;
    // The header is read from the file as the decoder asks for its bytes,
    // wherever it lies (a JPEG); the others' from a photo's first bytes.
    bool header_from_file = false;
    // The header, from a source that may hold only the first bytes of a file.
    Outcome<ImageInfo> (*read_header)(const ImageSource& source) = nullptr;
    // The rows from the top down, or nullptr when only the whole image
    // decodes (an interlaced PNG, a WebP, a run-length coded BMP).
    Outcome<std::unique_ptr<RowDecoder>> (*open_rows)(const ImageSource& source, const ImageInfo& info) = nullptr;
    // The whole image into rgba (width x height x 4 bytes); file holds the
    // source's bytes for a decoder that reads them whole.
    Status (*decode_whole)(const ImageSource& source, const ImageInfo& info, std::uint8_t* rgba,
                           ByteBuffer& file) = nullptr;
    // The rows reduced by the decoder to the strongest of its reductions
    // whose image keeps a shorter side of at least short_side, for a
    // thumbnail, and the size of that image; none where the format has no
    // reductions.
    Outcome<ScaledRows> (*open_scaled_rows)(const ImageSource& source, int short_side) = nullptr;
    ImageSize (*scaled_size)(const ImageInfo& info, int short_side) = nullptr;
};

// The codec of a JPEG, PNG, WebP or BMP file; nullptr for any other format.
const ImageCodec* image_codec(ImageFormat format);

// The header of a file in the format (or the codec's text): the image's
// pixel count checked. Any format without a codec fails with its own text.
Outcome<ImageInfo> read_image_header(ImageFormat format, const ImageSource& source);
Outcome<ImageInfo> read_image_header(ImageFormat format, FileBytes file);

// Refuses a file of file_size bytes that cannot hold the image, as cut short
// (the text its decoder gives for a file that ends early).
Status check_image_file_size(ImageFormat format, const ImageInfo& info, std::uint64_t file_size);

// Refuses an image without pixels or above the limit.
Status check_pixel_count(const ImageInfo& info);

// Whether the file's header reads and gives more pixels than the limit.
bool header_above_pixel_limit(ImageFormat format, FileBytes file);

// The rows of an image in memory, for the formats that decode row by row;
// nullptr for the others, which decode_image reads whole.
Outcome<std::unique_ptr<RowDecoder>> open_row_decoder(ImageFormat format, FileBytes file, const ImageInfo& info);

// Decodes the whole image in memory into rgba (width x height x 4 bytes),
// with the conversions of RowDecoder.
Status decode_image(ImageFormat format, FileBytes file, const ImageInfo& info, std::uint8_t* rgba);

// The codecs, each in the file of its format.
extern const ImageCodec JPEG_CODEC;
extern const ImageCodec PNG_CODEC;
extern const ImageCodec WEBP_CODEC;
extern const ImageCodec BMP_CODEC;

}  // namespace luia
