#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Real image files for the tests and the benchmarks, written with the same
// libraries that the decoders read them with.

namespace luia::testing {

struct RgbaImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA

    std::vector<std::uint8_t> pixel(std::size_t x, std::size_t y) const;
};

// A width x height image of one color.
RgbaImage solid_image(std::size_t width, std::size_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a = 255);

// Noise and gradients, like a photo (not a flat color).
RgbaImage photo_like_image(std::size_t width, std::size_t height, std::uint32_t seed);

// Quadrants red (top left), green (top right), blue (bottom left), white.
RgbaImage quadrant_image(std::size_t width, std::size_t height);

std::vector<std::uint8_t> encode_jpeg_file(const RgbaImage& image, int quality = 95);
// Progressive, with full or half chroma resolution (4:4:4 or 4:2:0).
std::vector<std::uint8_t> encode_progressive_jpeg_file(const RgbaImage& image, bool full_chroma);
// A JPEG storing the image as inks (no black): Adobe's inverted CMYK or YCCK,
// or plain CMYK without the Adobe marker.
enum class CmykJpeg { adobe_cmyk, adobe_ycck, plain_cmyk };
std::vector<std::uint8_t> encode_cmyk_jpeg_file(const RgbaImage& image, CmykJpeg kind);
// A JPEG of the image with the sampling factors (horizontal, vertical) of Y,
// Cb and Cr that it is given, in one of libjpeg's coding processes: baseline,
// extended (16-bit quantisation tables), progressive, arithmetic, or
// sequential with one scan per component.
struct JpegSampling {
    int h[3];
    int v[3];
};
enum class JpegCoding { baseline, extended, progressive, arithmetic, scan_per_component };
std::vector<std::uint8_t> encode_sampled_jpeg_file(const RgbaImage& image, const JpegSampling& sampling,
                                                   JpegCoding coding);
// The JPEG with stray bytes between two segments, before its frame header;
// libjpeg warns of them.
std::vector<std::uint8_t> with_extraneous_bytes(std::vector<std::uint8_t> jpeg);
// The codes of the warnings that libjpeg gives while it decodes the whole
// JPEG, in order, up to its first error if it has one.
std::vector<int> jpeg_warning_codes(const std::vector<std::uint8_t>& jpeg);
// The JPEG with comment segments of `bytes` in all right after SOI.
std::vector<std::uint8_t> with_comment_segments(std::vector<std::uint8_t> jpeg, std::size_t bytes);
// The start of a JPEG file: SOI and a JFIF segment, nothing after them.
std::vector<std::uint8_t> jfif_start();
// The JPEG with an EXIF APP1 segment recording the orientation right after SOI.
std::vector<std::uint8_t> with_exif_orientation(std::vector<std::uint8_t> jpeg, int orientation);

enum class PngLayout { rgba8, rgb8, rgb16, grey8, grey_alpha8, palette_with_transparency };
std::vector<std::uint8_t> encode_png_file(const RgbaImage& image, PngLayout layout);
std::vector<std::uint8_t> encode_webp_file(const RgbaImage& image);  // lossless, color under alpha 0 kept
// The TIFF body of an EXIF block recording one orientation.
std::vector<std::uint8_t> exif_tiff(int orientation);
// A simple WebP of image in the extended container with an EXIF chunk; the
// chunk claims claimed_extra more bytes than the file holds.
std::vector<std::uint8_t> webp_with_exif(const std::vector<std::uint8_t>& simple, const RgbaImage& image,
                                         int orientation, std::size_t claimed_extra = 0);
// The PNG with an eXIf chunk right after IHDR.
std::vector<std::uint8_t> png_with_exif(const std::vector<std::uint8_t>& png, int orientation);
std::vector<std::uint8_t> encode_bmp_file(const RgbaImage& image);  // 24-bit
std::vector<std::uint8_t> gif_file();                               // a 1 x 1 GIF

// The mean difference of the R, G and B values of two images of one size.
double mean_color_difference(const RgbaImage& a, const RgbaImage& b);

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// Decodes a JPEG file that the renderer wrote.
RgbaImage decode_jpeg_file(const std::filesystem::path& path);

}  // namespace luia::testing
