#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "files/regular_file.h"
#include "image/image_format.h"
#include "model/outcome.h"

namespace luia {

using FileBytes = std::span<const std::uint8_t>;

struct ImageInfo {
    std::size_t width = 0;
    std::size_t height = 0;
    // What the decoder itself holds while it decodes the whole image, beside
    // the pixels it hands out (a progressive JPEG's coefficients, for one).
    std::size_t decoder_bytes = 0;
    // No complete file of this image is shorter: a file below it is cut
    // short, or only a header.
    std::size_t min_file_bytes = 0;
    // The decoder reads the image from the file itself, where it lies, so
    // that the file is never held whole (open_file_row_decoder).
    bool reads_rows_from_file = false;
};

struct ImageSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// Images above this many pixels are refused when their header is read
// (1 GiB of RGBA per image).
inline constexpr std::size_t MAX_IMAGE_PIXELS = std::size_t{1} << 28;

// The header of a JPEG, PNG, WebP or BMP file, or the decoder's text. Any
// other format has no decoder here. `file` may be the first bytes of a file.
Outcome<ImageInfo> read_image_header(ImageFormat format, FileBytes file);

// Refuses a file of file_size bytes that cannot hold the image, as cut short
// (the text its decoder gives for a file that ends early).
Status check_image_file_size(ImageFormat format, const ImageInfo& info, std::uint64_t file_size);

// Whether the format has a decoder here.
bool has_decoder(ImageFormat format);

// Reads an image from its top row down, as 8-bit RGBA: grey expands to three
// equal channels, a missing alpha becomes 255, 16-bit channels are scaled to
// 8 bits.
class RowDecoder {
  public:
    virtual ~RowDecoder() = default;
    // The next `rows` rows into rgba (rows x width x 4 bytes).
    virtual Status read_rows(std::uint8_t* rgba, std::size_t rows) = 0;
};

// Refuses an image without pixels or above the limit.
Status check_pixel_count(const ImageInfo& info);

// Whether the file's header reads and gives more pixels than the limit.
bool header_above_pixel_limit(ImageFormat format, FileBytes file);

// A row decoder for the formats that decode row by row (JPEG, and PNG
// without interlacing); nullptr for the others, which decode_image reads
// whole. A failure is the decoder's text.
Outcome<std::unique_ptr<RowDecoder>> open_row_decoder(ImageFormat format, FileBytes file, const ImageInfo& info);

// A row decoder that reads the rows from the file where they lie, for an
// image whose info says it can; head holds the file's first bytes (at least
// its header and palette). Fails with the decoder's text, as for a file cut
// short.
Outcome<std::unique_ptr<RowDecoder>> open_file_row_decoder(ImageFormat format, const RegularFile& file, FileBytes head,
                                                           const ImageInfo& info);

// Decodes the whole image into rgba (width x height x 4 bytes), with the
// conversions of RowDecoder.
Status decode_image(ImageFormat format, FileBytes file, const ImageInfo& info, std::uint8_t* rgba);

// One decoder per format, behind the functions above.
Outcome<ImageInfo> read_jpeg_header(FileBytes file);
Outcome<std::unique_ptr<RowDecoder>> open_jpeg_rows(FileBytes file, const ImageInfo& info);
// A JPEG read from its file as the decoder asks for its bytes, never held
// whole: the header, and the orientation of its first EXIF block (1 without
// one). The info says that the rows are read from the file.
struct JpegFileHeader {
    ImageInfo info;
    int orientation = 1;
};
Outcome<JpegFileHeader> read_jpeg_file_header(const RegularFile& file);
Outcome<std::unique_ptr<RowDecoder>> open_jpeg_file_rows(const RegularFile& file, const ImageInfo& info);
// A JPEG reduced by the IDCT to the strongest of 1/8 .. 8/8 whose image
// still has a shorter side of at least short_side, for a thumbnail: a
// damaged stream fails, but warnings (a file cut short, corrupt entropy
// data) keep what decoded, as the web view itself would draw the file.
struct ScaledJpegRows {
    std::unique_ptr<RowDecoder> rows;
    ImageSize size;
};
Outcome<ScaledJpegRows> open_scaled_jpeg_rows(FileBytes file, int short_side);
Outcome<ScaledJpegRows> open_scaled_jpeg_file_rows(const RegularFile& file, int short_side);
// The size of open_scaled_jpeg_rows' image of a JPEG of width x height pixels.
ImageSize jpeg_scaled_size(std::size_t width, std::size_t height, int short_side);
Outcome<ImageInfo> read_png_header(FileBytes file);
Outcome<std::unique_ptr<RowDecoder>> open_png_rows(FileBytes file, const ImageInfo& info);  // nullptr when interlaced
Status decode_png(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<ImageInfo> read_webp_header(FileBytes file);
Status decode_webp(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<ImageInfo> read_bmp_header(FileBytes file);
Status decode_bmp(FileBytes file, const ImageInfo& info, std::uint8_t* rgba);
Outcome<std::unique_ptr<RowDecoder>> open_bmp_file_rows(const RegularFile& file, FileBytes head, const ImageInfo& info);

}  // namespace luia
