/*
 * Tests rendering one photo into an exported JPEG through the ExportRenderer fixture, whose render
 * helper writes the given source to the fixture's target path. The tests check that an unsupported
 * extension is refused before the file is touched, that each failing step yields its own
 * Portuguese lead text and leaves no output, and that the result is upright, baseline and without
 * EXIF. They also check that alpha is dropped rather than blended, that an existing target is
 * overwritten while a missing folder or a folder in the way fails, and that the strip-by-strip
 * renderer matches the whole-image reference byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "export/export_file.h"
#include "support/export_renderer_fixture.h"
#include "support/image_files.h"
#include "support/whole_image_export.h"

namespace luia {
namespace {

using testing::PngLayout;
using testing::RgbaImage;
namespace fs = std::filesystem;

TEST_F(ExportRenderer, RefusesUnexportableExtensionsBeforeOpeningTheFile) {
    // The source path does not exist, so a refusal here must come from the extension alone;
    // otherwise the "could not open" lead would appear. Upper-case "JPG" and the empty extension
    // are refused too, so the match is case-sensitive.
    for (const char* ext : {"gif", "tif", "heic", "heif", "dng", "cr2", "JPG", ""}) {
        const Status s = render(dir.path() / "missing", ext);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(), "Formato ainda nao exportavel.") << ext;
    }
    EXPECT_FALSE(fs::exists(target));
}

// Each case must start with the lead text of the step where it failed. A file that cannot be
// opened, a file whose contents cannot be prepared, and a bad orientation chunk each give a
// different lead.
TEST_F(ExportRenderer, EachFailingStepGivesItsLeadTextAndLeavesNoFile) {
    const RgbaImage small = testing::photo_like_image(64, 48, 1);
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(small);
    // Half of the encoded bytes: the headers survive but the scan data stops partway, which this
    // table expects to fail at the open step rather than the prepare step.
    const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    // A BMP header that claims 20000 x 20000 pixels, above the decoders' limit.
    std::vector<std::uint8_t> huge = testing::encode_bmp_file(testing::solid_image(1, 1, 0, 0, 0));
    // Offsets 18 and 22 hold the BMP width and height as little-endian 32-bit fields; each is
    // overwritten with the same four bytes.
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
        // Prints the error text, or "success", so a case that unexpectedly renders is visible in
        // the failure message.
        EXPECT_TRUE(starts_with(s, c.lead)) << c.name << ": " << (s ? "success" : s.error());
        EXPECT_FALSE(fs::exists(target)) << c.name;
    }
}

// Orientation tag 6 turns 400 x 300 stored pixels into 300 x 400 output, so the rotation is
// applied to the pixels themselves.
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
    // No "Exif" text anywhere means the orientation tag was not copied, so a viewer cannot turn
    // the already upright pixels a second time.
    EXPECT_EQ(text.find("Exif"), std::string::npos);
    EXPECT_NE(text.find("\xFF\xC0"), std::string::npos);  // baseline frame
    EXPECT_EQ(text.find("\xFF\xC2"), std::string::npos);  // not progressive
}

TEST_F(ExportRenderer, DropsAlphaWithoutBlending) {
    RgbaImage image = testing::solid_image(16, 16, 255, 255, 255, 0);
    // The first 8 of 16 rows (16 * 8 pixels) become black and the rest stay white; alpha stays 0
    // everywhere, so blending against any background would make both halves alike.
    for (std::size_t i = 0; i < 16 * 8; ++i)
        image.pixels[i * 4] = image.pixels[i * 4 + 1] = image.pixels[i * 4 + 2] = 0;
    ASSERT_TRUE(render(put("clear.png", testing::encode_png_file(image, PngLayout::rgba8)), "png"));
    const RgbaImage out = testing::decode_jpeg_file(target);
    // Row 1 lies in the black half and row 14 in the white half; the margin of 3 allows for JPEG
    // loss.
    EXPECT_LE(out.pixel(8, 1)[0], 3);     // transparent black stays black
    EXPECT_GE(out.pixel(8, 14)[0], 252);  // transparent white stays white
}

TEST_F(ExportRenderer, OverwritesAnExistingTargetAndNeedsItsFolder) {
    // A 5,000,000-byte target that a 32 x 32 render cannot approach; a size under 100000
    // afterwards shows the old bytes were replaced, not kept or appended to.
    testing::write_file(target, std::vector<std::uint8_t>(5000000, 7));
    const auto source = put("a.jpg", testing::encode_jpeg_file(testing::photo_like_image(32, 32, 3)));
    ASSERT_TRUE(render(source, "jpg"));
    EXPECT_LT(fs::file_size(target), 100000u);
    EXPECT_EQ(testing::decode_jpeg_file(target).width, 32u);

    // The render does not create missing folders, so an absent parent is a create failure.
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
    // Scans the work folder so that a leftover temporary file from the failed write would be
    // caught by name.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(is_export_temp_name(entry.path().filename().string())) << entry.path();
}

// Gives each adjustment a nonzero value, so that every stage of the pixel pipeline runs.
ManualEditSettings every_stage() {
    ManualEditSettings s = default_manual_settings();
    s.exposure = 12, s.contrast = 18, s.highlights = -25, s.shadows = 30, s.whites = 10, s.blacks = 8;
    s.temperature = 15, s.tint = -6, s.clarity = 12, s.vibrance = 20, s.saturation = 8;
    s.shadows_saturation = 20, s.midtones_saturation = 10, s.highlights_saturation = 15, s.color_balance = 30;
    s.hsl.orange.hue = 8, s.hsl.orange.saturation = -10, s.hsl.blue.luminance = -15;
    s.studio_light = 25, s.background_depth = 20, s.subject_focus = 30, s.rim_light = 15, s.vignette = 35;
    return s;
}

// Eight JPEG orientations, PNG with eXIf orientations, a 16-bit PNG, WebP with EXIF, and a BMP are
// each rendered under four looks. Each output must equal, byte for byte, the reference that
// processes the whole image at once.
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
    // The only source without an orientation chunk, so it tests the plain 16-bit PNG decode path.
    sources.push_back({"png", ImageFormat::png, testing::encode_png_file(image, PngLayout::rgb16)});  // interlaced
    for (int orientation : {1, 7})
        sources.push_back(
            {"webp", ImageFormat::webp, testing::webp_with_exif(testing::encode_webp_file(image), image, orientation)});
    sources.push_back({"bmp", ImageFormat::bmp, testing::encode_bmp_file(image)});

    ManualEditSettings vignette = default_manual_settings(), rim = default_manual_settings();
    vignette.vignette = 80;
    rim.rim_light = 60;
    const std::pair<const char*, ManualEditSettings> looks[] = {
        {"default", default_manual_settings()}, {"every stage", every_stage()}, {"vignette", vignette}, {"rim", rim}};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        const fs::path path = put("source." + source.name, source.bytes);
        for (const auto& [look, settings] : looks) {
            // Removes the previous look's output so that each render starts without an existing
            // target.
            fs::remove(target);
            const Status s = render_export_photo(photo_at(path, source.name), settings, target);
            ASSERT_TRUE(s) << s.error();
            EXPECT_EQ(testing::read_file(target), testing::whole_image_export(source.bytes, source.format, settings))
                << "source " << i << " (" << source.name << "), " << look;
        }
    }
}

}  // namespace
}  // namespace luia
