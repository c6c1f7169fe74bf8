// Decoding, format recognition and orientation: through the export of one
// photo, and the decoders alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files/regular_file.h"
#include "image/exif_orientation.h"
#include "image/image_codec.h"
#include "support/export_renderer_fixture.h"
#include "support/image_files.h"

namespace luia {
namespace {

using testing::PngLayout;
using testing::RgbaImage;
namespace fs = std::filesystem;

// The offset of the first marker 0xFF code after the SOI marker.
std::size_t marker_at(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
    // The scan starts at offset 2, just past the two SOI bytes, and stops one byte early so that
    // reading `jpeg[i + 1]` stays in range.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    // Throwing makes a test whose JPEG lacks the marker fail at once, instead of editing bytes at
    // a meaningless offset.
    throw std::runtime_error("marker not found");
}

// The offset of the middle of the entropy-coded data that follows the SOS header.
std::size_t scan_middle(const std::vector<std::uint8_t>& jpeg) {
    const std::size_t sos = marker_at(jpeg, 0xDA);
    // The SOS length is big-endian, counts its own two bytes and not the marker. With the marker
    // at 600 and a length of 12, the first entropy-coded byte is at 600 + 2 + 12 = 614.
    const std::size_t data = sos + 2 + (std::size_t{jpeg[sos + 2]} << 8 | jpeg[sos + 3]);
    // This is halfway from the first data byte to the EOI marker. With data at 614 and EOI at
    // 2000, it gives 1307.
    return (data + marker_at(jpeg, 0xD9)) / 2;
}

// The vector is taken by value, so the caller's bytes stay unchanged and several cases can be
// built from one clean file.
std::vector<std::uint8_t> inserted(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::initializer_list<std::uint8_t> extra) {
    bytes.insert(bytes.begin() + static_cast<long>(at), extra);
    return bytes;
}

// The clean file, with EXIF orientation 6, is exported once as the reference. Each variant must
// then export to the same size and the very same pixels.
TEST_F(ExportRenderer, StrayBytesBetweenSegmentsDoNotStopAJpeg) {
    const std::vector<std::uint8_t> clean =
        testing::with_exif_orientation(testing::encode_jpeg_file(testing::photo_like_image(40, 24, 5)), 6);
    ASSERT_TRUE(render(put("clean.jpg", clean), "jpg"));
    const RgbaImage expected = testing::decode_jpeg_file(target);
    // The third case starts from this already shifted copy, so its APP0 offset is looked up in
    // `before_sos` rather than in `clean`.
    const std::vector<std::uint8_t> before_sos = inserted(clean, marker_at(clean, 0xDA), {0x12, 0x34});
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"before the EXIF APP1", inserted(clean, 2, {0x00, 0x7F})},
        {"before SOS", before_sos},
        {"before APP0 and SOS", inserted(before_sos, marker_at(before_sos, 0xE0), {0x01})},
    };
    for (const auto& [name, bytes] : cases) {
        // Removing the output first means the decode below reads this case's export, not one left
        // by an earlier case.
        fs::remove(target);
        const Status s = render(put("stray.jpg", bytes), "jpg");
        ASSERT_TRUE(s) << name << ": " << s.error();
        const RgbaImage out = testing::decode_jpeg_file(target);
        EXPECT_EQ(out.width, expected.width) << name;
        EXPECT_EQ(out.pixels, expected.pixels) << name;
    }
}

TEST_F(ExportRenderer, ADamagedJpegStillFailsToDecodeWithTheLibrarysText) {
    const std::vector<std::uint8_t> clean = testing::encode_jpeg_file(testing::photo_like_image(64, 48, 3));
    // Keeping half the bytes ends the file inside the entropy-coded data.
    const std::vector<std::uint8_t> truncated(clean.begin(), clean.begin() + static_cast<long>(clean.size() / 2));
    const std::string lead = "Nao consegui abrir uma foto para exportacao: ";
    // Each expected error is the export's lead text followed by the library's own message. Stray
    // bytes added before a truncated scan still give the end-of-file message.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"truncated", truncated, lead + "Premature end of JPEG file"},
        {"stray bytes, then truncated", inserted(truncated, marker_at(truncated, 0xDA), {0x12, 0x34}),
         lead + "Premature end of JPEG file"},
        {"a marker inside the scan", inserted(clean, scan_middle(clean), {0xFF, 0xD0}),
         lead + "Corrupt JPEG data: premature end of data segment"},
    };
    for (const auto& c : cases) {
        const Status s = render(put("damaged.jpg", c.bytes), "jpg");
        // Turning success into the text "success" lets one comparison report both an unexpected
        // success and a wrong message.
        EXPECT_EQ(s ? "success" : s.error(), c.error) << c.name;
        // A photo that fails to decode must leave no exported file behind.
        EXPECT_FALSE(fs::exists(target)) << c.name;
    }
}

TEST_F(ExportRenderer, AppliesEachOfTheEightOrientations) {
    // Quadrants of the stored image: R G / B W. For each orientation, the
    // upright picture's top-left, top-right, bottom-left and bottom-right.
    struct Case {
        int orientation;
        std::size_t width, height;
        const char* corners;
    };
    // Orientations 5 to 8 swap the axes, so 64 by 32 becomes 32 by 64. For 6, the upright top-left
    // is the stored bottom-left (B) and the top-right is the stored top-left (R), which gives
    // "BRWG".
    const Case cases[] = {{1, 64, 32, "RGBW"}, {2, 64, 32, "GRWB"}, {3, 64, 32, "WBGR"}, {4, 64, 32, "BWRG"},
                          {5, 32, 64, "RBGW"}, {6, 32, 64, "BRWG"}, {7, 32, 64, "WGBR"}, {8, 32, 64, "GWRB"}};
    // Quality 100 keeps each quadrant close to its pure colour, so the 128 threshold below sorts
    // it reliably.
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(testing::quadrant_image(64, 32), 100);
    auto color = [](const std::vector<std::uint8_t>& p) {
        // Each channel counts as set above 128. All three set gives W; otherwise the first set
        // channel of R, G, B names the colour, and none gives '?'.
        const bool r = p[0] > 128, g = p[1] > 128, b = p[2] > 128;
        return r && g && b ? 'W' : r ? 'R' : g ? 'G' : b ? 'B' : '?';
    };
    for (const Case& c : cases) {
        const auto source = put("o.jpg", testing::with_exif_orientation(jpeg, c.orientation));
        ASSERT_TRUE(render(source, "jpg")) << c.orientation;
        const RgbaImage out = testing::decode_jpeg_file(target);
        ASSERT_EQ(out.width, c.width) << c.orientation;
        ASSERT_EQ(out.height, c.height) << c.orientation;
        // The samples are taken two pixels in from each edge, in the same order as the expected
        // string: top-left, top-right, bottom-left, bottom-right.
        const std::string corners = {color(out.pixel(2, 2)), color(out.pixel(out.width - 3, 2)),
                                     color(out.pixel(2, out.height - 3)),
                                     color(out.pixel(out.width - 3, out.height - 3))};
        EXPECT_EQ(corners, c.corners) << "orientation " << c.orientation;
    }
}

TEST_F(ExportRenderer, ReadsTheOrientationOfPngAndWebpToo) {
    const RgbaImage image = testing::photo_like_image(40, 20, 5);
    // Orientation 8 on the PNG and 6 on the WebP are both quarter turns, so the 40 by 20 image
    // must export as 20 by 40.
    const auto png = put("o.png", testing::png_with_exif(testing::encode_png_file(image, PngLayout::rgb8), 8));
    const auto webp = put("o.webp", testing::webp_with_exif(testing::encode_webp_file(image), image, 6));
    for (const fs::path& source : {png, webp}) {
        // The format name passed is the extension without its dot, e.g. "png".
        ASSERT_TRUE(render(source, source.extension().string().substr(1))) << source;
        const RgbaImage out = testing::decode_jpeg_file(target);
        EXPECT_EQ(out.width, 20u) << source;
        EXPECT_EQ(out.height, 40u) << source;
    }
}

// Every name but "real.bmp" gives a wrong extension for its content. A correct teal centre
// therefore shows the decoder chose by the bytes' signature.
TEST_F(ExportRenderer, RecognisesTheFormatByItsSignatureFirst) {
    const RgbaImage teal = testing::solid_image(16, 16, 20, 160, 150);
    for (const auto& [name, bytes] :
         {std::pair{"png.jpg", testing::encode_png_file(teal, PngLayout::rgb8)},
          std::pair{"webp.png", testing::encode_webp_file(teal)}, std::pair{"bmp.webp", testing::encode_bmp_file(teal)},
          std::pair{"real.bmp", testing::encode_bmp_file(teal)}}) {
        ASSERT_TRUE(render(put(name, bytes), "jpg")) << name;
        const auto p = testing::decode_jpeg_file(target).pixel(8, 8);
        // A tolerance of 2 allows for JPEG loss on a solid colour.
        EXPECT_NEAR(p[0], 20, 2) << name;
        EXPECT_NEAR(p[1], 160, 2) << name;
        EXPECT_NEAR(p[2], 150, 2) << name;
    }
}

// The export of the same image encoded as RGB is the twin. Each CMYK variant must match its size
// and stay within a mean colour difference of 3.
TEST_F(ExportRenderer, ACmykJpegExportsLikeItsRgbTwin) {
    const RgbaImage image = testing::quadrant_image(80, 48);
    ASSERT_TRUE(render(put("twin.jpg", testing::encode_jpeg_file(image)), "jpg"));
    const RgbaImage twin = testing::decode_jpeg_file(target);
    for (const auto kind :
         {testing::CmykJpeg::adobe_cmyk, testing::CmykJpeg::adobe_ycck, testing::CmykJpeg::plain_cmyk}) {
        fs::remove(target);
        const Status s = render(put("cmyk.jpg", testing::encode_cmyk_jpeg_file(image, kind)), "jpg");
        ASSERT_TRUE(s) << s.error();
        const RgbaImage out = testing::decode_jpeg_file(target);
        ASSERT_EQ(out.width, twin.width);
        ASSERT_EQ(out.height, twin.height);
        EXPECT_LT(testing::mean_color_difference(out, twin), 3.0) << static_cast<int>(kind);
    }
}

// Each format gets 15 truncations and 40 copies with flipped bytes. A render may still succeed;
// only failures are checked, for the "Nao consegui " lead and the absence of an output file.
TEST_F(ExportRenderer, DamagedFilesOfEveryFormatFailCleanly) {
    const RgbaImage image = testing::photo_like_image(24, 16, 9);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"jpg", testing::with_exif_orientation(testing::encode_jpeg_file(image), 6)},
        {"png", testing::png_with_exif(testing::encode_png_file(image, PngLayout::rgb16), 5)},
        {"webp", testing::webp_with_exif(testing::encode_webp_file(image), image, 8)},
        {"bmp", testing::encode_bmp_file(image)},
    };
    // A fixed seed makes the same damaged files on every run.
    std::mt19937 rng(11);
    for (const auto& [ext, good] : files) {
        std::vector<std::vector<std::uint8_t>> damaged;
        for (std::size_t cut = 1; cut < 16; ++cut)
            damaged.emplace_back(good.begin(), good.begin() + good.size() * cut / 16);
        for (int flips = 0; flips < 40; ++flips) {
            std::vector<std::uint8_t> bytes = good;
            // `flips % 4` cycles the number of altered bytes through 1, 2, 3 and 4.
            for (int k = 0; k < 1 + flips % 4; ++k)
                bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            damaged.push_back(std::move(bytes));
        }
        for (const auto& bytes : damaged) {
            fs::remove(target);
            const Status s = render(put(std::string("damaged.") + ext, bytes), ext);
            if (!s) {
                EXPECT_TRUE(s.error().rfind("Nao consegui ", 0) == 0) << s.error();
                EXPECT_FALSE(fs::exists(target)) << s.error();
            }
        }
    }
}

// The value or the error is folded into one string, so two outcomes compare in a single
// expectation.
std::string outcome_text(const Outcome<int>& outcome) { return outcome ? std::to_string(*outcome) : outcome.error(); }

// A photo's file is read where its bytes lie, after it was opened: one that
// shrinks meanwhile reads as the shorter file in memory would, one that grows
// as the file it was when opened.
TEST_F(ExportRenderer, AFileThatChangesAfterItWasOpenedReadsAsItsBytesInMemory) {
    const auto png =
        testing::png_with_exif(testing::encode_png_file(testing::photo_like_image(40, 20, 5), PngLayout::rgb8), 6);
    const char type[] = "eXIf";
    // A PNG chunk's four-byte length precedes its type, so the chunk starts four bytes before
    // "eXIf". A cut at +6 leaves the length and half the type.
    const auto exif = static_cast<std::size_t>(std::search(png.begin(), png.end(), type, type + 4) - png.begin()) - 4;
    // Cut inside the EXIF chunk's header, and inside its body.
    for (const std::size_t cut : {exif + 6, exif + 12}) {
        const fs::path path = put("shrinks.png", png);
        auto file = open_regular_file(path);
        ASSERT_TRUE(file);
        // The file is shrunk through its path while the opened handle stays in use. The
        // orientation read through the handle must equal a read of the same prefix held in memory.
        fs::resize_file(path, cut);
        const std::vector<std::uint8_t> left(png.begin(), png.begin() + static_cast<long>(cut));
        EXPECT_EQ(outcome_text(read_orientation(ImageFormat::png, ImageSource(*file))),
                  outcome_text(read_orientation(ImageFormat::png, left)))
            << cut;
    }

    const std::vector<std::uint8_t> half(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const fs::path path = put("grows.png", half);
    auto file = open_regular_file(path);
    ASSERT_TRUE(file);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(png.data() + half.size()), static_cast<long>(png.size() - half.size()));
    // The header is read from the in-memory half, whose leading bytes are whole.
    const auto info = read_image_header(ImageFormat::png, half);
    ASSERT_TRUE(info);
    // Rows are decoded through the handle opened at half size, after the rest was appended.
    // Failure shows the read stops at the size the file had when it was opened.
    auto rows = PNG_CODEC.open_rows(ImageSource(*file), *info);
    ASSERT_TRUE(rows && *rows);
    // One RGBA byte quad per pixel: width × height × 4.
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    const Status read = (*rows)->read_rows(rgba.data(), info->height);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "the PNG data is cut short");
}

// The decoders alone, on lossless files, byte for byte.
RgbaImage decode(ImageFormat format, const std::vector<std::uint8_t>& file) {
    // Errors become exceptions carrying the decoder's message, so a failing layout shows why in
    // the test output.
    auto info = read_image_header(format, file);
    if (!info) throw std::runtime_error(info.error());
    RgbaImage out{info->width, info->height, std::vector<std::uint8_t>(info->width * info->height * 4)};
    if (auto s = decode_image(format, file, *info, out.pixels.data()); !s) throw std::runtime_error(s.error());
    return out;
}

TEST(ImageDecoders, ConvertEveryLayoutToRgba8) {
    RgbaImage image = testing::photo_like_image(7, 5, 4);
    // Byte 3 is the first pixel's alpha and byte 7 the second's.
    image.pixels[3] = 0;    // one transparent pixel
    image.pixels[7] = 128;  // one half-transparent pixel
    RgbaImage opaque = image;
    // The 7 by 5 image has 35 pixels. Layouts without alpha are expected to decode with alpha 255.
    for (std::size_t i = 0; i < 35; ++i) opaque.pixels[i * 4 + 3] = 255;
    RgbaImage grey = opaque, grey_alpha = image;
    for (RgbaImage* g : {&grey, &grey_alpha})
        for (std::size_t i = 0; i < 35; ++i) g->pixels[i * 4 + 1] = g->pixels[i * 4 + 2] = g->pixels[i * 4];

    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::rgba8)).pixels, image.pixels);
    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::rgb8)).pixels, opaque.pixels);
    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::grey8)).pixels, grey.pixels);
    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::grey_alpha8)).pixels,
              grey_alpha.pixels);
    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::palette_with_transparency)).pixels,
              image.pixels);
    // v * 257 + 100 scales back to v (interlaced, too).
    EXPECT_EQ(decode(ImageFormat::png, testing::encode_png_file(image, PngLayout::rgb16)).pixels, opaque.pixels);
    // The WebP must match exactly, alpha included.
    EXPECT_EQ(decode(ImageFormat::webp, testing::encode_webp_file(image)).pixels, image.pixels);
    // The BMP is expected as opaque, so its decode does not keep the alphas set above.
    EXPECT_EQ(decode(ImageFormat::bmp, testing::encode_bmp_file(image)).pixels, opaque.pixels);
}

}  // namespace
}  // namespace luia
