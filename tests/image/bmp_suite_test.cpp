// Every file of the BMP Suite (tests/fixtures/bmpsuite, see its README)
// through the decoder, the export and the thumbnail: good files match the
// suite's reference rendering, the others decode sensibly or are refused
// with a clear text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/export_renderer.h"
#include "image/image_codec.h"
#include "support/image_files.h"
#include "support/test_app.h"
#include "support/whole_image_export.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_image.h"

namespace luia {
namespace {

namespace fs = std::filesystem;

const fs::path SUITE = fs::path(LUIA_FIXTURES_DIR) / "bmpsuite";

// The RGBA pixels of a file decoded by the export's decoders.
testing::RgbaImage decoded(const fs::path& path, std::string& error) {
    const std::vector<std::uint8_t> bytes = testing::read_file(path);
    const FileBytes file(bytes.data(), bytes.size());
    // The format is guessed from at most the first 16 bytes; the min keeps a file shorter than
    // that from being read past its end.
    const ImageFormat format = format_from_signature(file.first(std::min<std::size_t>(file.size(), 16)));
    testing::RgbaImage image;
    const auto info = read_image_header(format, file);
    // When the header cannot be read, the error text is set and an image of zero width and height
    // comes back, so the caller's size checks fail instead of indexing pixels.
    if (!info) {
        error = info.error();
        return image;
    }
    image.width = info->width;
    image.height = info->height;
    // Four bytes per pixel, RGBA: a 127 x 64 image takes 127 * 64 * 4 = 32512 bytes.
    image.pixels.resize(image.width * image.height * 4);
    // A failed decode still returns the image with its size and whatever pixels were written, so a
    // caller can report both the error and a size mismatch.
    if (auto done = decode_image(format, file, *info, image.pixels.data()); !done) error = done.error();
    return image;
}

// Pixels that differ from the reference: in color where the reference is
// opaque, else in alpha (the color under transparency is the suite's choice).
std::size_t differences(const testing::RgbaImage& image, const testing::RgbaImage& reference) {
    std::size_t differ = 0;
    // Walks whole pixels in steps of 4 and indexes the reference by the image's size, so callers
    // must check that both sizes match first, as the decode test does with ASSERT.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t* a = &image.pixels[i];
        const std::uint8_t* b = &reference.pixels[i];
        // Each bool adds 0 or 1. Under an opaque reference pixel, any color change or any alpha
        // other than 255 counts. Under a reference alpha of 0, an image pixel with alpha 0 matches
        // whatever its color.
        differ += b[3] == 255 ? a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != 255 : a[3] != b[3];
    }
    return differ;
}

// These two prefixes open every refusal text the export is expected to give; the rows below append
// the decoder's own reason to one of them.
const std::string PREPARE = "Nao consegui preparar uma foto para exportacao: ";
const std::string OPEN = "Nao consegui abrir uma foto para exportacao: ";
const std::string CUT_SHORT = OPEN + "the BMP data is cut short";
const std::string RUNS_OUTSIDE = OPEN + "the BMP run-length data runs outside the image";

// One row per suite file: which reference it must match pixel for pixel, and which text, if any,
// the export must refuse it with.
struct SuiteFile {
    const char* path;       // inside the suite
    const char* reference;  // the reference rendering it matches, "" for none
    std::string refusal;    // the export's text, "" when it exports
};

// The paths must name every file in g, q and b, as the first test checks. A row may have a
// reference and an empty refusal, no reference and a refusal, or neither, as with files that
// export but have no rendering to compare.
const SuiteFile SUITE_FILES[] = {
    // Good files: every one matches its reference.
    {"g/pal1.bmp", "pal1.png", ""},
    {"g/pal1wb.bmp", "pal1.png", ""},
    {"g/pal1bg.bmp", "pal1bg.png", ""},
    {"g/pal4.bmp", "pal4.png", ""},
    {"g/pal4gs.bmp", "pal4gs.png", ""},
    {"g/pal4rle.bmp", "pal4.png", ""},
    {"g/pal8.bmp", "pal8.png", ""},
    {"g/pal8-0.bmp", "pal8.png", ""},
    {"g/pal8gs.bmp", "pal8gs.png", ""},
    {"g/pal8rle.bmp", "pal8.png", ""},
    {"g/pal8w126.bmp", "pal8w126.png", ""},
    {"g/pal8w125.bmp", "pal8w125.png", ""},
    {"g/pal8w124.bmp", "pal8w124.png", ""},
    {"g/pal8topdown.bmp", "pal8.png", ""},
    {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png", ""},
    {"g/pal8os2.bmp", "pal8.png", ""},
    {"g/pal8v4.bmp", "pal8.png", ""},
    {"g/pal8v5.bmp", "pal8.png", ""},
    {"g/rgb16.bmp", "rgb16.png", ""},
    {"g/rgb16bfdef.bmp", "rgb16.png", ""},
    {"g/rgb16-565.bmp", "rgb16-565.png", ""},
    {"g/rgb16-565pal.bmp", "rgb16-565.png", ""},
    {"g/rgb24.bmp", "rgb24.png", ""},
    {"g/rgb24pal.bmp", "rgb24.png", ""},
    {"g/rgb32.bmp", "rgb24.png", ""},
    {"g/rgb32bfdef.bmp", "rgb24.png", ""},
    {"g/rgb32bf.bmp", "rgb24.png", ""},
    // Questionable files: read as the suite renders them, or refused.
    {"q/pal1p1.bmp", "pal1p1.png", ""},
    {"q/pal2.bmp", "pal2.png", ""},
    {"q/pal2color.bmp", "pal2color.png", ""},
    {"q/pal4rlecut.bmp", "pal4rlecut.png", ""},
    {"q/pal4rletrns.bmp", "pal4rletrns.png", ""},
    {"q/pal8rlecut.bmp", "pal8rlecut.png", ""},
    {"q/pal8rletrns.bmp", "pal8rletrns.png", ""},
    {"q/pal8offs.bmp", "pal8.png", ""},
    {"q/pal8os2-hs.bmp", "pal8.png", ""},
    {"q/pal8os2-sz.bmp", "pal8.png", ""},
    {"q/pal8os2sp.bmp", "pal8.png", ""},
    {"q/pal8os2v2-16.bmp", "pal8.png", ""},
    {"q/pal8os2v2-40sz.bmp", "pal8.png", ""},
    {"q/pal8os2v2-sz.bmp", "pal8.png", ""},
    {"q/pal8os2v2.bmp", "pal8.png", ""},
    {"q/pal8oversizepal.bmp", "pal8.png", ""},
    {"q/rgb16-231.bmp", "rgb16-231.png", ""},
    {"q/rgb16-3103.bmp", "rgb16-3103.png", ""},
    {"q/rgb16faketrns.bmp", "rgb16.png", ""},  // the unused bit is no alpha
    {"q/rgb24largepal.bmp", "rgb24.png", ""},
    {"q/rgb24lprof.bmp", "rgb24.png", ""},
    {"q/rgb24prof.bmp", "rgb24.png", ""},
    {"q/rgb24prof2.bmp", "", ""},
    {"q/rgb32-111110.bmp", "", ""},
    {"q/rgb32-7187.bmp", "rgb32-7187.png", ""},
    {"q/rgb32-xbgr.bmp", "rgb24.png", ""},
    {"q/rgb32fakealpha.bmp", "rgb24.png", ""},  // the unused byte is no alpha
    {"q/rgb32h52.bmp", "rgb24.png", ""},
    {"q/rgba16-1924.bmp", "rgba16-1924.png", ""},
    {"q/rgba16-4444.bmp", "rgba16-4444.png", ""},
    {"q/rgba16-5551.bmp", "rgba16-5551.png", ""},
    {"q/rgba32-1.bmp", "rgba32.png", ""},
    {"q/rgba32-1010102.bmp", "rgba32-1010102.png", ""},
    {"q/rgba32-2.bmp", "rgba32.png", ""},
    {"q/rgba32-61754.bmp", "rgba32-61754.png", ""},
    {"q/rgba32-81284.bmp", "rgba32-81284.png", ""},
    {"q/rgba32abf.bmp", "rgba32.png", ""},
    {"q/rgba32h56.bmp", "rgba32.png", ""},
    {"q/pal1huffmsb.bmp", "", PREPARE + "the BMP compression Huffman of 1-bit pixels is not supported"},
    {"q/rgb24jpeg.bmp", "", PREPARE + "the BMP compression embedded JPEG is not supported"},
    {"q/rgb24png.bmp", "", PREPARE + "the BMP compression embedded PNG is not supported"},
    {"q/rgb24rle24.bmp", "", PREPARE + "the BMP compression RLE24 of 24-bit pixels is not supported"},
    {"q/rgba64.bmp", "", PREPARE + "the BMP bit depth of 64 is not supported"},
    // Bad files: all refused.
    {"b/badbitcount.bmp", "", PREPARE + "the BMP bit depth of 30000 is not supported"},
    {"b/badbitssize.bmp", "", CUT_SHORT},
    {"b/baddens1.bmp", "", PREPARE + "the BMP pixel density of 30000000 x 3 pixels per meter is absurd"},
    {"b/baddens2.bmp", "", PREPARE + "the BMP pixel density of 3 x 30000000 pixels per meter is absurd"},
    {"b/badfilesize.bmp", "", CUT_SHORT},
    {"b/badheadersize.bmp", "", PREPARE + "the BMP header of 66 bytes is of no known version"},
    {"b/badpalettesize.bmp", "", PREPARE + "the BMP palette of 305402420 colors does not fit before its pixels"},
    {"b/badplanes.bmp", "", PREPARE + "the BMP header gives 30000 color planes instead of 1"},
    {"b/badrle.bmp", "", RUNS_OUTSIDE},
    {"b/badrle4.bmp", "", RUNS_OUTSIDE},
    {"b/badrle4bis.bmp", "", RUNS_OUTSIDE},
    {"b/badrle4ter.bmp", "", RUNS_OUTSIDE},
    {"b/badrlebis.bmp", "", RUNS_OUTSIDE},
    {"b/badrleter.bmp", "", RUNS_OUTSIDE},
    {"b/badwidth.bmp", "", PREPARE + "the BMP size of -127 x 64 is not valid"},
    {"b/pal8badindex.bmp", "", OPEN + "a BMP pixel names color 102 of a palette of 101"},
    {"b/reallybig.bmp", "",
     PREPARE + "the image of 3000000 x 2000000 pixels is larger than the limit of 268435456 pixels"},
    {"b/rgb16-880.bmp", "", PREPARE + "the BMP color masks are not valid"},
    {"b/rletopdown.bmp", "", PREPARE + "a run-length coded BMP cannot be stored top-down"},
    {"b/shortfile.bmp", "", CUT_SHORT},
};

// Only the fields the export reads are filled; the extension is fixed to bmp whatever the file's
// name says.
Photo bmp_photo(const fs::path& path) {
    Photo photo;
    photo.name = path.filename().string();
    photo.path = path.string();
    photo.extension = "bmp";
    return photo;
}

// Comparing sets catches both a suite file missing from the table and a row whose file is absent.
// A duplicate row collapses in the set and passes, and the reference folder is not scanned.
TEST(BmpSuite, TheTableNamesEveryFileOfTheSuite) {
    std::set<std::string> listed, present;
    for (const SuiteFile& f : SUITE_FILES) listed.insert(f.path);
    for (const char* folder : {"g", "q", "b"})
        for (const auto& entry : fs::directory_iterator(SUITE / folder))
            present.insert(std::string(folder) + "/" + entry.path().filename().string());
    EXPECT_EQ(listed, present);
}

// The reference PNGs go through the same decode function, so a failure there is reported
// separately from a failure of the BMP itself.
TEST(BmpSuite, EachFileDecodesToItsReference) {
    for (const SuiteFile& f : SUITE_FILES) {
        // An empty reference string has '\0' as its first character, so that row is skipped here.
        if (!*f.reference) continue;
        std::string error, reference_error;
        const testing::RgbaImage image = decoded(SUITE / f.path, error);
        const testing::RgbaImage reference = decoded(SUITE / "reference" / f.reference, reference_error);
        // ASSERT stops the whole test, since a reference that cannot be read leaves nothing to
        // compare the file against.
        ASSERT_EQ(reference_error, "") << f.reference;
        EXPECT_EQ(error, "") << f.path;
        // Sizes are asserted before differences runs, because it reads the reference at the
        // image's own offsets.
        ASSERT_EQ(image.width, reference.width) << f.path;
        ASSERT_EQ(image.height, reference.height) << f.path;
        EXPECT_EQ(differences(image, reference), 0u) << f.path;
    }
}

// The same target is reused, so it is removed before each file; the existence check then reflects
// this file alone.
TEST(BmpSuite, EachFileExportsOrIsSkippedWithItsText) {
    testing::TempDir dir;
    const fs::path target = dir.path() / "out.jpg";
    for (const SuiteFile& f : SUITE_FILES) {
        fs::remove(target);
        const Status exported = render_export_photo(bmp_photo(SUITE / f.path), default_manual_settings(), target);
        // A successful export becomes "" here, so one comparison checks both that a file exported
        // and that a refused file gave exactly its text.
        EXPECT_EQ(exported ? "" : exported.error(), f.refusal) << f.path;
        EXPECT_EQ(fs::exists(target), f.refusal.empty()) << f.path;
        if (exported) {
            // The export's bytes must equal what the whole decoded image encodes to with the same
            // settings, so the export has no separate path for BMP files.
            EXPECT_EQ(testing::read_file(target),
                      testing::whole_image_export(testing::read_file(SUITE / f.path), ImageFormat::bmp,
                                                  default_manual_settings()))
                << f.path << " exports other bytes than its whole decoded image";
        }
        // After the JPEG round trip only the width and height are compared; the pixels were
        // already compared to the reference by the decode test.
        if (exported && *f.reference) {
            const testing::RgbaImage out = testing::decode_jpeg_file(target);
            std::string error;
            const testing::RgbaImage reference = decoded(SUITE / "reference" / f.reference, error);
            EXPECT_EQ(out.width, reference.width) << f.path;
            EXPECT_EQ(out.height, reference.height) << f.path;
        }
    }
}

// Every file, refused or not, must open with the thumbnail leads. A file the export refuses still
// gets a thumbnail whose content type is image/bmp, while one that exports gets image/jpeg.
TEST(BmpSuite, EachFileHasAThumbnailOrIsAnsweredAsItIs) {
    for (const SuiteFile& f : SUITE_FILES) {
        auto file = open_photo_file(SUITE / f.path, THUMBNAIL_PHOTO_LEADS);
        ASSERT_TRUE(file.has_value()) << f.path;
        const auto thumbnail = make_file_thumbnail(std::move(*file), SUITE / f.path, 64, {});
        // The one exception is 3000000 x 2000000, which is 6,000,000,000,000 pixels. It gets no
        // thumbnail at all rather than a BMP handed on as it is.
        if (std::string(f.path) == "b/reallybig.bmp") {
            EXPECT_FALSE(thumbnail.has_value());  // no web view should try 6 million million pixels
            continue;
        }
        ASSERT_TRUE(thumbnail.has_value()) << f.path;
        EXPECT_EQ(thumbnail->content_type, f.refusal.empty() ? "image/jpeg" : "image/bmp") << f.path;
    }
}

TEST(BmpSuite, AFileShorterThanItsPixelsIsSkippedAsCutShort) {
    // Half of a 640 x 480 photo, and a header alone that promises 16384 x 16384 pixels.
    const std::vector<std::uint8_t> whole = testing::encode_bmp_file(testing::photo_like_image(640, 480, 7));
    // The first 54 bytes are the 14-byte BMP file header and the 40-byte info header, with none of
    // the pixels that follow.
    std::vector<std::uint8_t> header(whole.begin(), whole.begin() + 54);
    // Width sits at offset 18 and height at 22, both little-endian. The bytes 00 40 00 00 give
    // 0x4000 = 16384 for each.
    for (int at : {18, 22}) header[at] = 0x00, header[at + 1] = 0x40, header[at + 2] = 0, header[at + 3] = 0;
    // Offsets 2 to 5 hold the file size, so zeroing them means the refusal must come from the
    // missing pixels rather than a size mismatch.
    header[2] = header[3] = header[4] = header[5] = 0;  // no file size given
    testing::TempDir dir;
    const fs::path target = dir.path() / "out.jpg";
    // Both cases, a truncated photo and a bare header, must give the same cut-short text and leave
    // no output file behind.
    for (const auto& [name, bytes] :
         {std::pair{"half.bmp", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
          std::pair{"header.bmp", header}}) {
        testing::write_file(dir.path() / name, bytes);
        const Status exported = render_export_photo(bmp_photo(dir.path() / name), default_manual_settings(), target);
        EXPECT_EQ(exported ? "" : exported.error(), CUT_SHORT) << name;
        EXPECT_FALSE(fs::exists(target)) << name;
    }
}

}  // namespace
}  // namespace luia
