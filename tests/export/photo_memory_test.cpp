// What rendering a photo holds in memory, counted through every malloc of
// the process: the estimate made from a photo's first bytes covers it, the
// file is read only once the photo is admitted, and files that cannot hold
// a photo of their header are refused before anything large is allocated.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/export_renderer.h"
#include "export/export_workers.h"
#include "export/render_errors.h"
#include "support/allocation_counter.h"
#include "support/image_files.h"
#include "support/test_app.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_image.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using testing::held_bytes;
using testing::peak_bytes;
using testing::reset_peak;

// Small allocations that no estimate counts (the libraries' own structures).
constexpr std::size_t SLACK = std::size_t{256} << 10;

// The path must have an extension; its text after the dot becomes the Photo's extension.
Photo photo_at(const fs::path& path) {
    Photo photo;
    photo.path = path.string();
    photo.extension = path.extension().string().substr(1);
    return photo;
}

// One render, with what was held when it was admitted and at its peak after.
struct MeasuredRender {
    Status result;
    std::optional<std::size_t> need;
    std::size_t held_at_admission = 0;      // above what was held when the render started
    std::size_t peak_before_admission = 0;  // above what was held when the render started
    std::size_t peak_after_admission = 0;   // above what was held at admission
    std::size_t peak = 0;                   // above what was held when the render started
};

// The admit callback records the need, the bytes held at admission and the peak so far, then
// resets the peak. After that, peak_bytes measures only what the render holds beyond the admission
// point.
MeasuredRender measured_render(const fs::path& path, const fs::path& target) {
    MeasuredRender run;
    RenderScratch scratch;
    const std::size_t start = held_bytes();
    std::size_t base = 0;
    reset_peak();
    run.result = render_export_photo(photo_at(path), ManualEditSettings{}, target, scratch, [&](std::size_t need) {
        run.need = need;
        run.held_at_admission = held_bytes() - start;
        run.peak = run.peak_before_admission = peak_bytes() - start;
        base = held_bytes();
        reset_peak();
    });
    // A render that was never admitted has no admission base, so its peak is measured from the
    // start.
    run.peak_after_admission = peak_bytes() - (run.need ? base : start);
    run.peak = std::max(run.peak, peak_bytes() - start);
    return run;
}

// 20 bytes of a chunk: length, type, data, CRC.
void append_png_chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    // PNG stores chunk lengths and CRCs as big-endian 32-bit values.
    const auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length, so it starts at the type's offset.
    be32(static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// The first bytes of a PNG of side x side RGBA pixels: its header and one
// small IDAT chunk, as a file cut short after them.
std::vector<std::uint8_t> png_head(std::uint32_t side) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    // Writes the width and then the height, both equal to side.
    for (int k = 0; k < 2; ++k)
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<std::uint8_t>(side >> shift));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods all 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    append_png_chunk(png, "IHDR", ihdr);
    // 4096 zero bytes compress to a tiny IDAT, far short of the rows that side x side RGBA pixels
    // need.
    std::vector<std::uint8_t> zeros(4096, 0), packed(compressBound(4096));
    uLongf packed_size = packed.size();
    compress(packed.data(), &packed_size, zeros.data(), zeros.size());
    packed.resize(packed_size);
    append_png_chunk(png, "IDAT", packed);
    return png;
}

// The 54-byte header of a 24-bit BMP of side x side pixels, without pixels.
std::vector<std::uint8_t> bmp_head(std::uint32_t side) {
    // Encodes a tiny BMP only to obtain a valid header, then drops everything after its 54 bytes.
    std::vector<std::uint8_t> bmp = testing::encode_bmp_file(testing::solid_image(4, 4, 9, 9, 9));
    bmp.resize(54);
    for (int at : {18, 22})
        for (int k = 0; k < 4; ++k) bmp[at + k] = static_cast<std::uint8_t>(side >> (8 * k));
    return bmp;
}

// A progressive JPEG whose frame claims side x side pixels, cut a few bytes
// into its first scan.
std::vector<std::uint8_t> progressive_jpeg_head(std::uint16_t side) {
    std::vector<std::uint8_t> jpeg = testing::encode_progressive_jpeg_file(testing::photo_like_image(64, 64, 3), true);
    const auto find = [&](std::uint8_t marker) {
        for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
        return jpeg.size();
    };
    const std::size_t sof = find(0xC2), sos = find(0xDA);
    // In a SOF2 segment, the height sits 5 bytes after the marker and the width 7 bytes after,
    // each big-endian.
    for (std::size_t at : {sof + 5, sof + 7}) jpeg[at] = side >> 8, jpeg[at + 1] = side & 0xFF;
    // Keeps the SOS marker, its length-counted header and 16 bytes of scan data. The segment
    // length at sos+2 and sos+3 includes its own two bytes.
    jpeg.resize(sos + 2 + (jpeg[sos + 2] << 8 | jpeg[sos + 3]) + 16);
    return jpeg;
}

class PhotoMemory : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
    // Each call gives a fresh out<n>.jpg, so a test can find its last two outputs as n-1 and n-2.
    fs::path target() { return dir.path() / ("out" + std::to_string(outputs++) + ".jpg"); }

    testing::TempDir dir;
    int outputs = 0;
};

TEST_F(PhotoMemory, TheEstimateCoversWhatRenderingHolds) {
    const testing::RgbaImage image = testing::photo_like_image(1024, 768, 7);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"baseline.jpg", testing::encode_jpeg_file(image)},
        {"turned.jpg", testing::with_exif_orientation(testing::encode_jpeg_file(image), 6)},
        {"progressive444.jpg", testing::encode_progressive_jpeg_file(image, true)},
        {"progressive420.jpg", testing::encode_progressive_jpeg_file(image, false)},
        {"rgba.png", testing::encode_png_file(image, testing::PngLayout::rgba8)},
        {"deep.png", testing::encode_png_file(image, testing::PngLayout::rgb16)},
        {"lossless.webp", testing::encode_webp_file(image)},
        {"plain.bmp", testing::encode_bmp_file(image)},
    };
    for (const auto& c : cases) {
        const MeasuredRender run = measured_render(write(c.name, c.bytes), target());
        ASSERT_TRUE(run.result.has_value()) << c.name << ": " << run.result.error();
        ASSERT_TRUE(run.need.has_value()) << c.name;
        // After admission, the render may hold its estimate plus SLACK and no more, across every
        // format and layout listed.
        EXPECT_LE(run.peak_after_admission, *run.need + SLACK) << c.name << " held more than its estimate";
    }
}

TEST_F(PhotoMemory, OnlyTheFirstBytesAreReadBeforeThePhotoIsAdmitted) {
    // Quality 98 makes the file larger than 3 MiB, as the next assertion checks. Holding less than
    // that at admission shows the whole file was not read first.
    const std::vector<std::uint8_t> bytes = testing::encode_jpeg_file(testing::photo_like_image(2400, 1600, 2), 98);
    ASSERT_GT(bytes.size(), std::size_t{3} << 20);
    const MeasuredRender run = measured_render(write("large.jpg", bytes), target());
    ASSERT_TRUE(run.result.has_value()) << run.result.error();
    EXPECT_LT(run.held_at_admission, std::size_t{3} << 20) << "the file was read before the budget admitted it";
    EXPECT_LT(run.peak, *run.need + SLACK);
}

TEST_F(PhotoMemory, AJpegIsReadFromItsFileNeverHeldWhole) {
    // The same photo with 8 MiB of comment segments before its frame, which
    // the decoder skips unread: nothing more is held.
    const std::vector<std::uint8_t> plain = testing::encode_jpeg_file(testing::photo_like_image(1200, 800, 6));
    const std::vector<std::uint8_t> padded = testing::with_comment_segments(plain, std::size_t{8} << 20);
    for (const bool turned : {false, true}) {
        const auto photo = [&](const std::vector<std::uint8_t>& jpeg) {
            return turned ? testing::with_exif_orientation(jpeg, 6) : jpeg;
        };
        const MeasuredRender small = measured_render(write("plain.jpg", photo(plain)), target());
        const MeasuredRender large = measured_render(write("padded.jpg", photo(padded)), target());
        ASSERT_TRUE(small.result.has_value()) << small.result.error();
        ASSERT_TRUE(large.result.has_value()) << large.result.error();
        EXPECT_EQ(testing::read_file(dir.path() / ("out" + std::to_string(outputs - 1) + ".jpg")),
                  testing::read_file(dir.path() / ("out" + std::to_string(outputs - 2) + ".jpg")));
        // 8 MiB of skipped comments may add less than SLACK to the peak and nothing to the need,
        // so the estimate comes from the frame and not from the file size.
        EXPECT_LT(large.peak, small.peak + SLACK) << "turned " << turned;
        EXPECT_EQ(*large.need, *small.need) << "turned " << turned;
    }
}

TEST_F(PhotoMemory, AGigabyteThatStartsLikeAJpegIsNeverHeld) {
    for (const auto& [name, start] : {std::pair{"jfif.jpg", testing::jfif_start()},
                                      std::pair{"junk.jpg", std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0x00, 0x12}}}) {
        const fs::path path = write(name, start);
        // Extends the start bytes to 1 GiB with zeros. Only the first bytes look like a JPEG, and
        // the render must refuse at the prepare step while holding under 2 MiB.
        ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
        const MeasuredRender run = measured_render(path, target());
        ASSERT_FALSE(run.result.has_value()) << name;
        // rfind with position 0 matches only at the start, so this checks that the error begins
        // with PREPARE_FAILED.
        EXPECT_EQ(run.result.error().rfind(PREPARE_FAILED, 0), 0u) << run.result.error();
        EXPECT_FALSE(run.need.has_value()) << name;
        EXPECT_LT(run.peak, std::size_t{2} << 20) << name;
    }
}

TEST_F(PhotoMemory, AChunkBeyondTheFirstBytesIsNotHeldBeforeThePhotoIsAdmitted) {
    // An EXIF chunk of 4 MiB right after the header of a small PNG.
    const std::vector<std::uint8_t> small =
        testing::encode_png_file(testing::photo_like_image(8, 6, 3), testing::PngLayout::rgb8);
    // Keeps the 8-byte signature and the 25-byte IHDR chunk (4 length, 4 type, 13 data, 4 CRC),
    // then inserts the 4 MiB eXIf chunk before the rest.
    std::vector<std::uint8_t> bytes(small.begin(), small.begin() + 33);
    append_png_chunk(bytes, "eXIf", std::vector<std::uint8_t>(std::size_t{4} << 20));
    bytes.insert(bytes.end(), small.begin() + 33, small.end());
    const MeasuredRender run = measured_render(write("exif.png", bytes), target());
    ASSERT_TRUE(run.need.has_value()) << run.result.error();
    EXPECT_LT(run.peak_before_admission, PHOTO_HEAD_BYTES + SLACK)
        << "the chunk was held before the budget admitted it";
}

TEST_F(PhotoMemory, APngChunkCostsNoMoreThanTheBytesThatFollowIt) {
    // A 1 x 1 PNG of about 80 bytes whose one chunk before the pixels declares
    // 2^31-1 bytes: the pixels and the end of the file lie inside it.
    const std::vector<std::uint8_t> small =
        testing::encode_png_file(testing::solid_image(1, 1, 10, 20, 30), testing::PngLayout::rgb8);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "pCAL", "sCAL", "vpAg"}) {
        std::vector<std::uint8_t> bytes(small.begin(), small.begin() + 33);
        bytes.insert(bytes.end(), {0x7F, 0xFF, 0xFF, 0xFF});
        bytes.insert(bytes.end(), type, type + 4);
        // A key, its NUL terminator and four more bytes begin the chunk's data; the real pixel
        // chunks follow inside the declared length.
        bytes.insert(bytes.end(), {'k', 'e', 'y', 0, 0, 0, 0});
        bytes.insert(bytes.end(), small.begin() + 33, small.end());
        const fs::path path = write(std::string("huge-") + type + ".png", bytes);

        const MeasuredRender run = measured_render(path, target());
        EXPECT_LT(run.peak, std::size_t{2} << 20) << type << " held by the export";

        const std::size_t start = held_bytes();
        reset_peak();
        // The same file also goes through the thumbnail path; the admit callback accepts any need
        // and the thumbnail itself is discarded.
        auto file = open_photo_file(path, THUMBNAIL_PHOTO_LEADS);
        ASSERT_TRUE(file.has_value()) << type;
        (void)make_file_thumbnail(std::move(*file), path, 256, [](std::size_t) {});
        EXPECT_LT(peak_bytes() - start, std::size_t{2} << 20) << type << " held by the thumbnail";
    }
}

// The 24-bit BMP with its rows stored top-down (a negative height).
std::vector<std::uint8_t> top_down_bmp(std::vector<std::uint8_t> bmp, std::size_t width, std::size_t height) {
    // BMP rows are padded to a multiple of 4 bytes; bytes 10 and 11 hold the low half of the pixel
    // data offset.
    const std::size_t stride = (width * 3 + 3) / 4 * 4, offset = bmp[10] | bmp[11] << 8;
    const std::int32_t negative = -static_cast<std::int32_t>(height);
    for (int k = 0; k < 4; ++k)
        bmp[22 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(negative) >> (8 * k));
    // Swapping row y with row height-1-y reverses the row order, so the top-down file shows the
    // same image.
    for (std::size_t y = 0; y < height / 2; ++y)
        std::swap_ranges(bmp.begin() + offset + y * stride, bmp.begin() + offset + (y + 1) * stride,
                         bmp.begin() + offset + (height - 1 - y) * stride);
    return bmp;
}

TEST_F(PhotoMemory, ABmpExportHoldsNeitherTheFileNorTheWholeImage) {
    const testing::RgbaImage image = testing::photo_like_image(1200, 900, 4);
    const std::vector<std::uint8_t> bottom_up = testing::encode_bmp_file(image);
    for (const auto& [name, bytes] :
         {std::pair{"bottom-up.bmp", bottom_up}, std::pair{"top-down.bmp", top_down_bmp(bottom_up, 1200, 900)}}) {
        const MeasuredRender run = measured_render(write(name, bytes), target());
        ASSERT_TRUE(run.result.has_value()) << name << ": " << run.result.error();
        ASSERT_TRUE(run.need.has_value()) << name;
        // Here the file is about 1200 x 900 x 3 + 54 = 3,240,054 bytes. The need must be below
        // that, and the peak after admission below about 1.62 MB, so neither the whole file nor
        // the 1200 x 900 image is held.
        EXPECT_LT(*run.need, bytes.size()) << name;
        EXPECT_LT(run.peak_after_admission, bytes.size() / 2) << name;
        EXPECT_LE(run.peak_after_admission, *run.need + SLACK) << name;
    }
}

TEST_F(PhotoMemory, AFileLargerThanAnyPhotoIsRefusedFromItsSize) {
    const fs::path path = write("huge.jpg", testing::encode_jpeg_file(testing::photo_like_image(64, 64, 1)));
    // A file one byte over the maximum must be refused from its size alone, with the exact
    // message, before admission and while holding less than SLACK.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MAX_PHOTO_FILE_BYTES + 1)), 0);
    const MeasuredRender run = measured_render(path, target());
    ASSERT_FALSE(run.result.has_value());
    EXPECT_EQ(run.result.error(), std::string(PREPARE_FAILED) + "the file of " +
                                      std::to_string(MAX_PHOTO_FILE_BYTES + 1) +
                                      " bytes is larger than any photo that can be decoded (" +
                                      std::to_string(MAX_PHOTO_FILE_BYTES) + " bytes)");
    EXPECT_FALSE(run.need.has_value());
    EXPECT_LT(run.peak, SLACK);
}

TEST_F(PhotoMemory, AFileTooShortForItsHeadersPixelsIsRefusedFromTheHeader) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* format;
    } cases[] = {
        {"header.bmp", bmp_head(8192), "BMP"},
        {"header.png", png_head(8192), "PNG"},
        {"header.jpg", progressive_jpeg_head(8192), "JPEG"},
    };
    for (const auto& c : cases) {
        const MeasuredRender run = measured_render(write(c.name, c.bytes), target());
        ASSERT_FALSE(run.result.has_value()) << c.name;
        // Each header claims 8192 x 8192 pixels, but the file ends soon after, so the render must
        // refuse at the open step before asking for that image's memory.
        EXPECT_EQ(run.result.error(), std::string(OPEN_FAILED) + "the " + c.format + " data is cut short") << c.name;
        EXPECT_FALSE(run.need.has_value()) << c.name;
        EXPECT_LT(run.peak, std::size_t{2} << 20) << c.name;
    }
}

TEST_F(PhotoMemory, EightProgressivePhotosStayWithinTheBudget) {
    const fs::path path =
        write("progressive.jpg", testing::encode_progressive_jpeg_file(testing::photo_like_image(1024, 1024, 5), true));
    constexpr std::size_t budget = std::size_t{24} << 20;
    std::atomic<int> written = 0;
    const std::size_t start = held_bytes();
    reset_peak();
    // Eight workers render the same 1024 x 1024 progressive JPEG under a 24 MiB budget; all eight
    // must succeed.
    render_in_photo_order(
        8, 8, budget,
        [&](std::size_t i, RenderScratch& scratch, const AdmitPhoto& admit) {
            return render_export_photo(photo_at(path), ManualEditSettings{},
                                       dir.path() / ("budget" + std::to_string(i) + ".jpg"), scratch, admit)
                .has_value();
        },
        [&](std::size_t, bool ok, const WaitWhileRendering&) { written += ok ? 1 : 0; });
    EXPECT_EQ(written, 8);
    // The process-wide peak may exceed the budget only by one SLACK per photo.
    EXPECT_LE(peak_bytes() - start, budget + 8 * SLACK);
}

}  // namespace
}  // namespace luia
