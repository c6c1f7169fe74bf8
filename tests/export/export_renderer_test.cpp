#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>

#include "export/export_file.h"
#include "export/export_renderer.h"
#include "image/image_decoders.h"
#include "export/image_files.h"
#include "export/whole_image_export.h"
#include "support/test_app.h"

namespace luia {
namespace {

using testing::PngLayout;
using testing::RgbaImage;
namespace fs = std::filesystem;

Photo photo_at(const fs::path& path, std::string extension) {
    Photo p;
    p.name = path.filename().string();
    p.path = path.string();
    p.extension = std::move(extension);
    return p;
}

class ExportRenderer : public ::testing::Test {
protected:
    fs::path put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
    fs::path fifo(const std::string& name) {
        const fs::path path = dir.path() / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    Status render(const fs::path& source, std::string extension) {
        return render_export_photo(photo_at(source, std::move(extension)), default_manual_settings(), target);
    }
    bool starts_with(const Status& s, const std::string& lead) {
        return !s && s.error().rfind(lead, 0) == 0 && s.error().size() > lead.size();
    }

    testing::TempDir dir;
    fs::path target = dir.path() / "out.jpg";
};

TEST_F(ExportRenderer, RefusesUnexportableExtensionsBeforeOpeningTheFile) {
    for (const char* ext : {"gif", "tif", "heic", "heif", "dng", "cr2", "JPG", ""}) {
        const Status s = render(dir.path() / "missing", ext);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(), "Formato ainda nao exportavel.") << ext;
    }
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ExportRenderer, EachFailingStepGivesItsLeadTextAndLeavesNoFile) {
    const RgbaImage small = testing::photo_like_image(64, 48, 1);
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(small);
    const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    // A BMP header that claims 20000 x 20000 pixels, above the decoders' limit.
    std::vector<std::uint8_t> huge = testing::encode_bmp_file(testing::solid_image(1, 1, 0, 0, 0));
    for (int at : {18, 22}) huge[at] = 0x20, huge[at + 1] = 0x4E, huge[at + 2] = 0, huge[at + 3] = 0;
    struct Case {
        const char* name;
        fs::path source;
        const char* extension;
        std::string lead;
    };
    const Case cases[] = {
        {"deleted after import", dir.path() / "gone.jpg", "jpg", "Nao consegui abrir uma foto para exportacao: "},
        // Opened without waiting and refused: never read, never a hang.
        {"a folder", dir.path(), "jpg", "Nao consegui abrir uma foto para exportacao: "},
        {"a pipe", fifo("pipe.jpg"), "jpg", "Nao consegui abrir uma foto para exportacao: "},
        {"a device", "/dev/zero", "jpg", "Nao consegui abrir uma foto para exportacao: "},
        {"zero bytes", put("empty.jpg", {}), "jpg", "Nao consegui preparar uma foto para exportacao: "},
        {"GIF named .png", put("anim.png", testing::gif_file()), "png",
         "Nao consegui preparar uma foto para exportacao: "},
        {"no signature, .jpeg", put("noise.jpeg", std::vector<std::uint8_t>(300, 0x41)), "jpeg",
         "Nao consegui preparar uma foto para exportacao: "},
        {"truncated JPEG", put("cut.jpg", truncated), "jpg", "Nao consegui abrir uma foto para exportacao: "},
        {"too large", put("huge.bmp", huge), "bmp", "Nao consegui preparar uma foto para exportacao: "},
        {"cut EXIF chunk", put("exif.webp", testing::webp_with_exif(testing::encode_webp_file(small), small, 6, 40)),
         "webp", "Nao consegui ler a orientacao da foto: "},
    };
    for (const Case& c : cases) {
        const Status s = render(c.source, c.extension);
        EXPECT_TRUE(starts_with(s, c.lead)) << c.name << ": " << (s ? "success" : s.error());
        EXPECT_FALSE(fs::exists(target)) << c.name;
    }
}

// The offset of the first marker 0xFF code after the SOI marker.
std::size_t marker_at(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    throw std::runtime_error("marker not found");
}

// The offset of the middle of the entropy-coded data that follows the SOS header.
std::size_t scan_middle(const std::vector<std::uint8_t>& jpeg) {
    const std::size_t sos = marker_at(jpeg, 0xDA);
    const std::size_t data = sos + 2 + (std::size_t{jpeg[sos + 2]} << 8 | jpeg[sos + 3]);
    return (data + marker_at(jpeg, 0xD9)) / 2;
}

std::vector<std::uint8_t> inserted(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::initializer_list<std::uint8_t> extra) {
    bytes.insert(bytes.begin() + static_cast<long>(at), extra);
    return bytes;
}

TEST_F(ExportRenderer, StrayBytesBetweenSegmentsDoNotStopAJpeg) {
    const std::vector<std::uint8_t> clean =
        testing::with_exif_orientation(testing::encode_jpeg_file(testing::photo_like_image(40, 24, 5)), 6);
    ASSERT_TRUE(render(put("clean.jpg", clean), "jpg"));
    const RgbaImage expected = testing::decode_jpeg_file(target);
    const std::vector<std::uint8_t> before_sos = inserted(clean, marker_at(clean, 0xDA), {0x12, 0x34});
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"before the EXIF APP1", inserted(clean, 2, {0x00, 0x7F})},
        {"before SOS", before_sos},
        {"before APP0 and SOS", inserted(before_sos, marker_at(before_sos, 0xE0), {0x01})},
    };
    for (const auto& [name, bytes] : cases) {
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
    const std::vector<std::uint8_t> truncated(clean.begin(), clean.begin() + static_cast<long>(clean.size() / 2));
    const std::string lead = "Nao consegui abrir uma foto para exportacao: ";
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
        EXPECT_EQ(s ? "success" : s.error(), c.error) << c.name;
        EXPECT_FALSE(fs::exists(target)) << c.name;
    }
}

TEST_F(ExportRenderer, WritesAnUprightBaselineJpegWithoutMetadata) {
    // A 400 x 300 photo recorded as turned by 90 degrees comes out 300 x 400.
    const auto source = put("turned.jpg", testing::with_exif_orientation(
                                              testing::encode_jpeg_file(testing::photo_like_image(400, 300, 2)), 6));
    ASSERT_TRUE(render(source, "jpg"));
    const RgbaImage out = testing::decode_jpeg_file(target);
    EXPECT_EQ(out.width, 300u);
    EXPECT_EQ(out.height, 400u);
    const std::vector<std::uint8_t> bytes = testing::read_file(target);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("Exif"), std::string::npos);
    EXPECT_NE(text.find("\xFF\xC0"), std::string::npos);  // baseline frame
    EXPECT_EQ(text.find("\xFF\xC2"), std::string::npos);  // not progressive
}

TEST_F(ExportRenderer, AppliesEachOfTheEightOrientations) {
    // Quadrants of the stored image: R G / B W. For each orientation, the
    // upright picture's top-left, top-right, bottom-left and bottom-right.
    struct Case {
        int orientation;
        std::size_t width, height;
        const char* corners;
    };
    const Case cases[] = {{1, 64, 32, "RGBW"}, {2, 64, 32, "GRWB"}, {3, 64, 32, "WBGR"}, {4, 64, 32, "BWRG"},
                          {5, 32, 64, "RBGW"}, {6, 32, 64, "BRWG"}, {7, 32, 64, "WGBR"}, {8, 32, 64, "GWRB"}};
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(testing::quadrant_image(64, 32), 100);
    auto color = [](const std::vector<std::uint8_t>& p) {
        const bool r = p[0] > 128, g = p[1] > 128, b = p[2] > 128;
        return r && g && b ? 'W' : r ? 'R' : g ? 'G' : b ? 'B' : '?';
    };
    for (const Case& c : cases) {
        const auto source = put("o.jpg", testing::with_exif_orientation(jpeg, c.orientation));
        ASSERT_TRUE(render(source, "jpg")) << c.orientation;
        const RgbaImage out = testing::decode_jpeg_file(target);
        ASSERT_EQ(out.width, c.width) << c.orientation;
        ASSERT_EQ(out.height, c.height) << c.orientation;
        const std::string corners = {color(out.pixel(2, 2)), color(out.pixel(out.width - 3, 2)),
                                     color(out.pixel(2, out.height - 3)),
                                     color(out.pixel(out.width - 3, out.height - 3))};
        EXPECT_EQ(corners, c.corners) << "orientation " << c.orientation;
    }
}

TEST_F(ExportRenderer, ReadsTheOrientationOfPngAndWebpToo) {
    const RgbaImage image = testing::photo_like_image(40, 20, 5);
    const auto png = put("o.png", testing::png_with_exif(testing::encode_png_file(image, PngLayout::rgb8), 8));
    const auto webp = put("o.webp", testing::webp_with_exif(testing::encode_webp_file(image), image, 6));
    for (const fs::path& source : {png, webp}) {
        ASSERT_TRUE(render(source, source.extension().string().substr(1))) << source;
        const RgbaImage out = testing::decode_jpeg_file(target);
        EXPECT_EQ(out.width, 20u) << source;
        EXPECT_EQ(out.height, 40u) << source;
    }
}

TEST_F(ExportRenderer, RecognisesTheFormatByItsSignatureFirst) {
    const RgbaImage teal = testing::solid_image(16, 16, 20, 160, 150);
    for (const auto& [name, bytes] : {std::pair{"png.jpg", testing::encode_png_file(teal, PngLayout::rgb8)},
                                      std::pair{"webp.png", testing::encode_webp_file(teal)},
                                      std::pair{"bmp.webp", testing::encode_bmp_file(teal)},
                                      std::pair{"real.bmp", testing::encode_bmp_file(teal)}}) {
        ASSERT_TRUE(render(put(name, bytes), "jpg")) << name;
        const auto p = testing::decode_jpeg_file(target).pixel(8, 8);
        EXPECT_NEAR(p[0], 20, 2) << name;
        EXPECT_NEAR(p[1], 160, 2) << name;
        EXPECT_NEAR(p[2], 150, 2) << name;
    }
}

TEST_F(ExportRenderer, ACmykJpegExportsLikeItsRgbTwin) {
    const RgbaImage image = testing::quadrant_image(80, 48);
    ASSERT_TRUE(render(put("twin.jpg", testing::encode_jpeg_file(image)), "jpg"));
    const RgbaImage twin = testing::decode_jpeg_file(target);
    for (const auto kind : {testing::CmykJpeg::adobe_cmyk, testing::CmykJpeg::adobe_ycck, testing::CmykJpeg::plain_cmyk}) {
        fs::remove(target);
        const Status s = render(put("cmyk.jpg", testing::encode_cmyk_jpeg_file(image, kind)), "jpg");
        ASSERT_TRUE(s) << s.error();
        const RgbaImage out = testing::decode_jpeg_file(target);
        ASSERT_EQ(out.width, twin.width);
        ASSERT_EQ(out.height, twin.height);
        EXPECT_LT(testing::mean_color_difference(out, twin), 3.0) << static_cast<int>(kind);
    }
}

TEST_F(ExportRenderer, DropsAlphaWithoutBlending) {
    RgbaImage image = testing::solid_image(16, 16, 255, 255, 255, 0);
    for (std::size_t i = 0; i < 16 * 8; ++i) image.pixels[i * 4] = image.pixels[i * 4 + 1] = image.pixels[i * 4 + 2] = 0;
    ASSERT_TRUE(render(put("clear.png", testing::encode_png_file(image, PngLayout::rgba8)), "png"));
    const RgbaImage out = testing::decode_jpeg_file(target);
    EXPECT_LE(out.pixel(8, 1)[0], 3);    // transparent black stays black
    EXPECT_GE(out.pixel(8, 14)[0], 252);  // transparent white stays white
}

TEST_F(ExportRenderer, OverwritesAnExistingTargetAndNeedsItsFolder) {
    testing::write_file(target, std::vector<std::uint8_t>(5000000, 7));
    const auto source = put("a.jpg", testing::encode_jpeg_file(testing::photo_like_image(32, 32, 3)));
    ASSERT_TRUE(render(source, "jpg"));
    EXPECT_LT(fs::file_size(target), 100000u);
    EXPECT_EQ(testing::decode_jpeg_file(target).width, 32u);

    target = dir.path() / "no-such-folder" / "out.jpg";
    const Status s = render(source, "jpg");
    EXPECT_TRUE(starts_with(s, "Nao consegui criar o arquivo exportado: ")) << (s ? "success" : s.error());

    // A name taken by a folder: the photo fails, the folder stays and the
    // temporary file is gone.
    target = dir.path() / "taken";
    fs::create_directories(target / "inside");
    const Status taken = render(source, "jpg");
    EXPECT_TRUE(starts_with(taken, "Nao consegui criar o arquivo exportado: ")) << (taken ? "success" : taken.error());
    EXPECT_TRUE(fs::exists(target / "inside"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(is_export_temp_name(entry.path().filename().string())) << entry.path();
}

TEST_F(ExportRenderer, DamagedFilesOfEveryFormatFailCleanly) {
    const RgbaImage image = testing::photo_like_image(24, 16, 9);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"jpg", testing::with_exif_orientation(testing::encode_jpeg_file(image), 6)},
        {"png", testing::png_with_exif(testing::encode_png_file(image, PngLayout::rgb16), 5)},
        {"webp", testing::webp_with_exif(testing::encode_webp_file(image), image, 8)},
        {"bmp", testing::encode_bmp_file(image)},
    };
    std::mt19937 rng(11);
    for (const auto& [ext, good] : files) {
        std::vector<std::vector<std::uint8_t>> damaged;
        for (std::size_t cut = 1; cut < 16; ++cut) damaged.emplace_back(good.begin(), good.begin() + good.size() * cut / 16);
        for (int flips = 0; flips < 40; ++flips) {
            std::vector<std::uint8_t> bytes = good;
            for (int k = 0; k < 1 + flips % 4; ++k) bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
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

ManualEditSettings every_stage() {
    ManualEditSettings s = default_manual_settings();
    s.exposure = 12, s.contrast = 18, s.highlights = -25, s.shadows = 30, s.whites = 10, s.blacks = 8;
    s.temperature = 15, s.tint = -6, s.clarity = 12, s.vibrance = 20, s.saturation = 8;
    s.shadowsSaturation = 20, s.midtonesSaturation = 10, s.highlightsSaturation = 15, s.colorBalance = 30;
    s.hsl.orange.hue = 8, s.hsl.orange.saturation = -10, s.hsl.blue.luminance = -15;
    s.studioLight = 25, s.backgroundDepth = 20, s.subjectFocus = 30, s.rimLight = 15, s.vignette = 35;
    return s;
}

TEST_F(ExportRenderer, StripsGiveTheBytesOfTheWholeImagePathForEveryOrientationAndFormat) {
    // 53 x 37: neither side a multiple of the strip height or of a JPEG block.
    const RgbaImage image = testing::photo_like_image(53, 37, 8);
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(image);
    struct Source {
        std::string name;
        ImageFormat format;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Source> sources;
    for (int orientation = 1; orientation <= 8; ++orientation)
        sources.push_back({"jpg", ImageFormat::jpeg, testing::with_exif_orientation(jpeg, orientation)});
    for (int orientation : {1, 2, 3, 6})
        sources.push_back({"png", ImageFormat::png,
                           testing::png_with_exif(testing::encode_png_file(image, PngLayout::rgb8), orientation)});
    sources.push_back({"png", ImageFormat::png, testing::encode_png_file(image, PngLayout::rgb16)});  // interlaced
    for (int orientation : {1, 7})
        sources.push_back({"webp", ImageFormat::webp,
                           testing::webp_with_exif(testing::encode_webp_file(image), image, orientation)});
    sources.push_back({"bmp", ImageFormat::bmp, testing::encode_bmp_file(image)});

    ManualEditSettings vignette = default_manual_settings(), rim = default_manual_settings();
    vignette.vignette = 80;
    rim.rimLight = 60;
    const std::pair<const char*, ManualEditSettings> looks[] = {
        {"default", default_manual_settings()}, {"every stage", every_stage()}, {"vignette", vignette}, {"rim", rim}};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        const fs::path path = put("source." + source.name, source.bytes);
        for (const auto& [look, settings] : looks) {
            fs::remove(target);
            const Status s = render_export_photo(photo_at(path, source.name), settings, target);
            ASSERT_TRUE(s) << s.error();
            EXPECT_EQ(testing::read_file(target), testing::whole_image_export(source.bytes, source.format, settings))
                << "source " << i << " (" << source.name << "), " << look;
        }
    }
}

// The decoders alone, on lossless files, byte for byte.
RgbaImage decode(ImageFormat format, const std::vector<std::uint8_t>& file) {
    auto info = read_image_header(format, file);
    if (!info) throw std::runtime_error(info.error());
    RgbaImage out{info->width, info->height, std::vector<std::uint8_t>(info->width * info->height * 4)};
    if (auto s = decode_image(format, file, *info, out.pixels.data()); !s) throw std::runtime_error(s.error());
    return out;
}

TEST(ImageDecoders, ConvertEveryLayoutToRgba8) {
    RgbaImage image = testing::photo_like_image(7, 5, 4);
    image.pixels[3] = 0;     // one transparent pixel
    image.pixels[7] = 128;   // one half-transparent pixel
    RgbaImage opaque = image;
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
    EXPECT_EQ(decode(ImageFormat::webp, testing::encode_webp_file(image)).pixels, image.pixels);
    EXPECT_EQ(decode(ImageFormat::bmp, testing::encode_bmp_file(image)).pixels, opaque.pixels);
}

}  // namespace
}  // namespace luia
