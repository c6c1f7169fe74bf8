// The JPEG warnings table, through the export and the thumbnails: files made
// from the encoder's output with their bytes edited, each drawing one row's
// warning (a file that ends early both where every scan is whole and where
// one is not). A warning that leaves every pixel whole exports and makes a
// thumbnail like the clean file; one that loses pixels keeps the photo out of
// the export, and its thumbnail shows what decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/render_errors.h"
#include "image/jpeg_warnings.h"
#include "image/photo_errors.h"
#include "image/photo_file.h"
#include "support/export_renderer_fixture.h"
#include "support/image_files.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_image.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::size_t be16_at(const Bytes& b, std::size_t at) { return std::size_t{b[at]} << 8 | b[at + 1]; }

// One segment or scan of a JPEG file: its marker's offset, where its
// entropy-coded data begins (a scan's) and where the next marker begins.
struct Part {
    std::uint8_t marker;
    std::size_t start, data, end;
};

std::vector<Part> parts_of(const Bytes& jpeg) {
    std::vector<Part> parts;
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xD9) break;
        const std::size_t data = at + 2 + be16_at(jpeg, at + 2);
        std::size_t end = data;
        if (marker == 0xDA)  // entropy-coded data up to the next marker that is no restart marker
            while (end + 1 < jpeg.size() &&
                   !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
                ++end;
        parts.push_back({marker, at, data, end});
        at = end;
    }
    return parts;
}

Part first_part(const Bytes& jpeg, std::uint8_t marker) {
    for (const Part& p : parts_of(jpeg))
        if (p.marker == marker) return p;
    throw std::runtime_error("the test JPEG has no such segment");
}

Bytes inserted(Bytes bytes, std::size_t at, const Bytes& extra) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
    return bytes;
}

Bytes without(Bytes bytes, const Part& part) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(part.start),
                bytes.begin() + static_cast<std::ptrdiff_t>(part.end));
    return bytes;
}

// JFIF 2.01 in place of 1.01.
Bytes unknown_jfif_revision(Bytes jpeg) {
    const Part app0 = first_part(jpeg, 0xE0);
    jpeg[app0.start + 9] = 2;
    jpeg[app0.start + 10] = 1;
    return jpeg;
}

// An Adobe segment with transform code 3 in place of the JFIF segment, which
// would otherwise decide the colour space.
Bytes unknown_adobe_transform(const Bytes& jpeg) {
    const Bytes adobe = {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 3};
    return inserted(without(jpeg, first_part(jpeg, 0xE0)), 2, adobe);
}

// The scan that refines the DC coefficients a second time, which sets the
// same bits again.
Bytes repeated_dc_refinement(const Bytes& progressive) {
    for (const Part& p : parts_of(progressive)) {
        if (p.marker != 0xDA) continue;
        const std::size_t spectral = p.data - 3;  // Ss, Se, Ah/Al end the scan header
        if (progressive[spectral] == 0 && progressive[spectral + 1] == 0 && progressive[spectral + 2] >> 4 == 1)
            return inserted(progressive, p.end,
                            Bytes(progressive.begin() + static_cast<std::ptrdiff_t>(p.start),
                                  progressive.begin() + static_cast<std::ptrdiff_t>(p.end)));
    }
    throw std::runtime_error("the test JPEG has no DC refinement scan");
}

// A sequential scan header whose spectral fields are all zero, as some
// encoders write them.
Bytes zero_spectral_fields(Bytes jpeg) {
    const Part sos = first_part(jpeg, 0xDA);
    jpeg[sos.data - 2] = 0;
    return jpeg;
}

Bytes cut_at(const Bytes& jpeg, std::size_t size) {
    return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(size));
}

Bytes cut_in_scan(const Bytes& jpeg) {
    const Part sos = first_part(jpeg, 0xDA);
    return cut_at(jpeg, (sos.data + sos.end) / 2);
}

// Every scan whole, the end marker cut off.
Bytes without_end_marker(const Bytes& jpeg) { return cut_at(jpeg, jpeg.size() - 2); }

// Cut before the last scan's header, the earlier scans whole.
Bytes cut_before_last_scan(const Bytes& jpeg) {
    std::size_t last = 0;
    for (const Part& p : parts_of(jpeg))
        if (p.marker == 0xDA) last = p.start;
    return cut_at(jpeg, last);
}

Bytes marker_in_scan(const Bytes& jpeg) {
    const Part sos = first_part(jpeg, 0xDA);
    return inserted(jpeg, (sos.data + sos.end) / 2, {0xFF, 0xD0});
}

// Twenty-four one bits, which no Huffman table of the encoder holds as a
// code, near the end of the scan: the library's fast path, which it takes
// while much data is left, decodes such a code as zero without a warning.
Bytes bad_huffman_code(const Bytes& jpeg) {
    const Part sos = first_part(jpeg, 0xDA);
    return inserted(jpeg, sos.end - 16, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00});
}

// A run of one bits where the arithmetic decoder reads a DC difference, so
// that its magnitude never ends.
Bytes bad_arithmetic_code(const Bytes& jpeg) {
    Bytes bad = jpeg;
    const Part sos = first_part(jpeg, 0xDA);
    for (std::size_t at = sos.data; at + 1 < sos.end; at += 2) bad[at] = 0xFF, bad[at + 1] = 0x00;
    return bad;
}

// A restart interval of one MCU in a file without restart markers.
Bytes missing_restart_markers(const Bytes& jpeg) {
    return inserted(jpeg, first_part(jpeg, 0xDA).start, {0xFF, 0xDD, 0, 4, 0, 1});
}

struct Fixture {
    const char* name;
    int code;
    Bytes bytes;
    std::optional<Bytes> same_pixels_as;  // the clean file, for the warnings that leave every pixel whole
};

std::vector<Fixture> fixtures() {
    const testing::RgbaImage image = testing::photo_like_image(96, 64, 21);
    const Bytes baseline = testing::encode_jpeg_file(image);
    const Bytes progressive = testing::encode_progressive_jpeg_file(image, false);
    const Bytes arithmetic =
        testing::encode_sampled_jpeg_file(image, {{2, 1, 1}, {2, 1, 1}}, testing::JpegCoding::arithmetic);
    const Bytes scan_per_component =
        testing::encode_sampled_jpeg_file(image, {{2, 1, 1}, {2, 1, 1}}, testing::JpegCoding::scan_per_component);
    // A photo's size, whose scan the library reads through more than one
    // buffer of the file.
    const testing::RgbaImage photo = testing::photo_like_image(1200, 800, 22);
    const Bytes photo_baseline = testing::encode_jpeg_file(photo);
    const Bytes photo_progressive = testing::encode_progressive_jpeg_file(photo, false);
    return {
        {"end marker missing", JWRN_JPEG_EOF, without_end_marker(baseline), baseline},
        {"end marker missing, progressive", JWRN_JPEG_EOF, without_end_marker(progressive), progressive},
        {"end marker missing, a scan per component", JWRN_JPEG_EOF, without_end_marker(scan_per_component),
         scan_per_component},
        {"end marker missing, 1200 x 800", JWRN_JPEG_EOF, without_end_marker(photo_baseline), photo_baseline},
        {"end marker missing, 1200 x 800 progressive", JWRN_JPEG_EOF, without_end_marker(photo_progressive),
         photo_progressive},
        {"cut between progressive scans", JWRN_JPEG_EOF, cut_before_last_scan(progressive), std::nullopt},
        {"cut before the last component's scan", JWRN_JPEG_EOF, cut_before_last_scan(scan_per_component), std::nullopt},
        {"cut inside the last progressive scan", JWRN_JPEG_EOF, cut_at(progressive, progressive.size() - 40),
         std::nullopt},
        {"end marker missing, arithmetic", JWRN_JPEG_EOF, without_end_marker(arithmetic), std::nullopt},
        {"unknown JFIF revision", JWRN_JFIF_MAJOR, unknown_jfif_revision(baseline), baseline},
        {"unknown Adobe transform", JWRN_ADOBE_XFORM, unknown_adobe_transform(baseline), baseline},
        {"stray bytes before a marker", JWRN_EXTRANEOUS_DATA, testing::with_extraneous_bytes(baseline), baseline},
        {"bogus progression", JWRN_BOGUS_PROGRESSION, repeated_dc_refinement(progressive), progressive},
        {"odd sequential scan header", JWRN_NOT_SEQUENTIAL, zero_spectral_fields(baseline), baseline},
        {"data ends early", JWRN_JPEG_EOF, cut_in_scan(baseline), std::nullopt},
        {"marker inside the entropy data", JWRN_HIT_MARKER, marker_in_scan(baseline), std::nullopt},
        {"bad Huffman code", JWRN_HUFF_BAD_CODE, bad_huffman_code(baseline), std::nullopt},
        {"bad arithmetic code", JWRN_ARITH_BAD_CODE, bad_arithmetic_code(arithmetic), std::nullopt},
        {"restart marker out of sequence", JWRN_MUST_RESYNC, missing_restart_markers(baseline), std::nullopt},
    };
}

TEST(JpegWarnings, EveryRowHasAFixtureThatDrawsItsWarningAlone) {
    const std::vector<Fixture> all = fixtures();
    for (const JpegWarningRow& row : JPEG_WARNINGS) {
        bool whole = false, missing = false;
        for (const Fixture& fixture : all) {
            if (fixture.code != row.code) continue;
            (fixture.same_pixels_as ? whole : missing) = true;
            const std::vector<int> codes = testing::jpeg_warning_codes(fixture.bytes);
            EXPECT_NE(std::find(codes.begin(), codes.end(), row.code), codes.end()) << fixture.name;
            // A fixture of a harmless warning, or of pixels kept whole, draws
            // no warning that loses pixels; one of lost pixels draws its own
            // first among those of its kind.
            const auto lost = std::find_if(codes.begin(), codes.end(), [](int code) {
                return jpeg_warning_kind(code) == JpegWarning::pixels_missing;
            });
            if (row.kind == JpegWarning::pixels_missing) {
                ASSERT_NE(lost, codes.end()) << fixture.name;
                EXPECT_EQ(*lost, row.code) << fixture.name;
            } else if (fixture.same_pixels_as) {
                EXPECT_EQ(lost, codes.end()) << fixture.name;
            }
        }
        EXPECT_TRUE(whole || missing) << "no fixture for warning " << row.code;
        EXPECT_EQ(whole, row.kind != JpegWarning::pixels_missing) << "warning " << row.code;
        EXPECT_EQ(missing, row.kind != JpegWarning::pixels_whole) << "warning " << row.code;
    }
    EXPECT_EQ(jpeg_warning_kind(JWRN_TOO_MUCH_DATA), JpegWarning::pixels_missing);
}

class JpegWarningFiles : public ExportRenderer {
  protected:
    Bytes exported(const fs::path& source) {
        fs::remove(target);
        const Status s = render(source, "jpg");
        if (!s) throw std::runtime_error(s.error());
        return testing::read_file(target);
    }
    Outcome<Thumbnail> thumbnail(const fs::path& source) {
        auto file = open_photo_file(source, THUMBNAIL_PHOTO_LEADS);
        if (!file) return fail(file.error());
        return make_file_thumbnail(std::move(*file), source, 64, {});
    }
};

TEST_F(JpegWarningFiles, PixelsWholeExportAndShowLikeTheCleanFilePixelsMissingStayOutOfTheExport) {
    for (const Fixture& f : fixtures()) {
        const fs::path source = put("warned.jpg", f.bytes);
        fs::remove(target);
        const Status s = render(source, "jpg");
        const auto shown = thumbnail(source);
        ASSERT_TRUE(shown) << f.name << ": " << shown.error();
        // Made here, never the file itself for the web view to draw.
        EXPECT_FALSE(shown->file.has_value()) << f.name;
        EXPECT_EQ(shown->content_type, "image/jpeg") << f.name;
        if (f.same_pixels_as) {
            ASSERT_TRUE(s) << f.name << ": " << s.error();
            const Bytes out = testing::read_file(target);
            const fs::path clean = put("clean.jpg", *f.same_pixels_as);
            EXPECT_EQ(out, exported(clean)) << f.name;
            EXPECT_EQ(shown->bytes, thumbnail(clean)->bytes) << f.name;
        } else {
            EXPECT_FALSE(s) << f.name;
            if (!s) {
                EXPECT_EQ(s.error().rfind(OPEN_FAILED, 0), 0u) << f.name << ": " << s.error();
                // The file's end is the reason, whatever the decoder met after it.
                if (f.code == JWRN_JPEG_EOF)
                    EXPECT_EQ(s.error(), std::string(OPEN_FAILED) + "Premature end of JPEG file") << f.name;
            }
            EXPECT_FALSE(fs::exists(target)) << f.name;
        }
    }
}

// The file ends inside a scan's header, after its count of components and
// before they are named.
TEST_F(JpegWarningFiles, AFileCutInsideALaterScansHeaderStaysOutOfTheExport) {
    const testing::RgbaImage image = testing::photo_like_image(96, 64, 21);
    const Bytes jpeg =
        testing::encode_sampled_jpeg_file(image, {{2, 1, 1}, {2, 1, 1}}, testing::JpegCoding::scan_per_component);
    const fs::path source = put("cut.jpg", cut_at(jpeg, cut_before_last_scan(jpeg).size() + 5));
    const Status s = render(source, "jpg");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), std::string(OPEN_FAILED) + "Premature end of JPEG file");
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace luia
