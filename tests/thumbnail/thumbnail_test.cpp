/*
 * Tests for the thumbnail service, its cache and the local-file request parser. Photos are written
 * into a per-test temporary folder, thumbnails are served through a ThumbnailCache in that folder,
 * and the returned JPEG bytes are decoded back for checks on size, orientation and colour. The
 * cache tests read the cache folder's total bytes with folder_bytes. They check eviction, what
 * survives a restart, and the size bound while threads or forked processes write at the same time.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "files/regular_file.h"
#include "image/scaled_decode.h"
#include "platform/local_files.h"
#include "support/image_files.h"
#include "support/test_app.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_service.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using testing::RgbaImage;

// A scope of one pattern, "**", passed where the scope is not what is under test.
const std::vector<std::string> EVERYWHERE = {"**"};

// The bytes of the folder's files now; files that go while it counts count as none.
std::uint64_t folder_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    // The iterator reports errors through the error_code instead of throwing, and the loop ends on
    // the first one. A folder that is missing or vanishes while it is being read gives the total
    // so far, or 0.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code gone;
        // A file removed between listing and sizing sets gone and is skipped, so the concurrent
        // tests can sample a folder that writers are changing.
        const auto size = it->file_size(gone);
        if (!gone) total += size;
    }
    return total;
}

// Within a few steps of the JPEG round trip.
bool near(const std::vector<std::uint8_t>& pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each channel may differ by up to 24 either way; for example, 240 still counts as 255, but
    // 230 does not.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 24; };
    return close(pixel[0], r) && close(pixel[1], g) && close(pixel[2], b);
}

// Each test gets its own temporary folder, with a cache in its thumbnails subfolder bounded by
// THUMBNAIL_CACHE_BYTES.
class Thumbnails : public ::testing::Test {
  protected:
    testing::TempDir dir;
    ThumbnailCache cache{dir.path() / "thumbnails", THUMBNAIL_CACHE_BYTES};

    fs::path photo(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir.path() / name;
        testing::write_file(path, bytes);
        return path;
    }

    // Checks that the answer is a JPEG, then writes its bytes to decoded.jpg and decodes them.
    // Each call overwrites the previous file.
    RgbaImage decoded(const Thumbnail& thumbnail) {
        EXPECT_EQ(thumbnail.content_type, "image/jpeg");
        const fs::path out = dir.path() / "decoded.jpg";
        testing::write_file(out, std::vector<std::uint8_t>(thumbnail.bytes.begin(), thumbnail.bytes.end()));
        return testing::decode_jpeg_file(out);
    }
};

// Without a query there is no thumbnail size, and the percent-encoded path is decoded to /a/b.jpg.
// The sizes 256 and 4096 are accepted; 0, 4097, empty, non-numeric and negative values, any other
// key, and extra parameters all give no request.
TEST(LocalFileRequest, AsksForTheFileOrAThumbnailOfOneSize) {
    EXPECT_EQ(local_file_request("%2Fa%2Fb.jpg", "", EVERYWHERE)->thumbnail_size, std::nullopt);
    EXPECT_EQ(local_file_request("%2Fa%2Fb.jpg", "thumbnail=256", EVERYWHERE)->thumbnail_size, 256);
    EXPECT_EQ(local_file_request("%2Fa%2Fb.jpg", "thumbnail=4096", EVERYWHERE)->path, fs::path("/a/b.jpg"));
    for (const char* query : {"thumbnail=0", "thumbnail=4097", "thumbnail=", "thumbnail=12a", "thumbnail=-1",
                              "size=256", "thumbnail=256&x=1"})
        EXPECT_FALSE(local_file_request("%2Fa%2Fb.jpg", query, EVERYWHERE).has_value()) << query;
}

TEST_F(Thumbnails, AThumbnailOutsideTheScopeIsRefused) {
    const fs::path inside = dir.path() / "inside";
    fs::create_directories(inside);
    const auto path = photo("outside.jpg", testing::encode_jpeg_file(testing::quadrant_image(64, 64)));
    const std::vector<std::string> scope = {(inside / "**").string()};
    EXPECT_FALSE(local_file_request(path.string(), "thumbnail=128", scope).has_value());
    // A path that climbs out of the scope with ".." is refused like the plain outside path, so the
    // scope is checked after the path is resolved.
    EXPECT_FALSE(local_file_request((inside / ".." / "outside.jpg").string(), "thumbnail=128", scope).has_value());
}

// The shorter side is scaled to the size while keeping the aspect ratio. For 1200x800 at 256, 800
// becomes 256 and 1200 becomes 1200*256/800 = 384. At 2048 the image stays 1200x800, and the
// 300x600 PNG at 1000 stays as it is.
TEST_F(Thumbnails, TheShorterSideIsBoundAndNeverEnlarged) {
    const auto jpeg = photo("wide.jpg", testing::encode_jpeg_file(testing::quadrant_image(1200, 800)));
    const auto png =
        photo("tall.png", testing::encode_png_file(testing::quadrant_image(300, 600), testing::PngLayout::rgba8));
    struct Case {
        fs::path path;
        int size;
        std::size_t width, height;
    };
    for (const auto& c : {Case{jpeg, 256, 384, 256}, Case{jpeg, 100, 150, 100}, Case{jpeg, 2048, 1200, 800},
                          Case{png, 128, 128, 256}, Case{png, 1000, 300, 600}}) {
        const auto thumbnail = serve_thumbnail(c.path, c.size, cache);
        ASSERT_TRUE(thumbnail.has_value()) << thumbnail.error();
        const RgbaImage image = decoded(*thumbnail);
        EXPECT_EQ(image.width, c.width) << c.path << " " << c.size;
        EXPECT_EQ(image.height, c.height) << c.path << " " << c.size;
        // The corner pixels are read two pixels in from the edge, away from the blur JPEG adds
        // there. Top left should be red and bottom right white, as in the source.
        EXPECT_TRUE(near(image.pixel(2, 2), 255, 0, 0)) << c.path << " " << c.size;
        EXPECT_TRUE(near(image.pixel(image.width - 3, image.height - 3), 255, 255, 255)) << c.path << " " << c.size;
    }
}

// Both the JPEG and the PNG carry orientation 6, so the 600x400 source becomes 400x600. Its
// shorter side, 400, is bound to 200, which gives 200x300.
TEST_F(Thumbnails, TheRecordedOrientationIsApplied) {
    // Turned a quarter clockwise: the bottom-left blue quadrant comes to the top left.
    const auto jpeg = photo(
        "turned.jpg", testing::with_exif_orientation(testing::encode_jpeg_file(testing::quadrant_image(600, 400)), 6));
    const auto png = photo(
        "turned.png", testing::png_with_exif(
                          testing::encode_png_file(testing::quadrant_image(600, 400), testing::PngLayout::rgb8), 6));
    for (const auto& path : {jpeg, png}) {
        const auto thumbnail = serve_thumbnail(path, 200, cache);
        ASSERT_TRUE(thumbnail.has_value()) << thumbnail.error();
        const RgbaImage image = decoded(*thumbnail);
        EXPECT_EQ(image.width, 200u) << path;
        EXPECT_EQ(image.height, 300u) << path;
        EXPECT_TRUE(near(image.pixel(2, 2), 0, 0, 255)) << path;
        // Red moves from the top left to the top right, which confirms the turn is clockwise and
        // not a mirror.
        EXPECT_TRUE(near(image.pixel(image.width - 3, 2), 255, 0, 0)) << path;
    }
}

// Such answers carry an open file descriptor and no bytes. They take their content type from the
// file's bytes: the GIF named .bmp is answered as image/gif.
TEST_F(Thumbnails, APreviewablePhotoThatCannotBeThumbnailedIsAnsweredAsItIsNeverCached) {
    std::vector<std::uint8_t> damaged = testing::encode_jpeg_file(testing::quadrant_image(64, 64));
    // The first three bytes are kept so that the file is still recognised as a JPEG, while the
    // rest cannot be decoded.
    std::fill(damaged.begin() + 3, damaged.end(), 0x41);
    for (const auto& [path, type] : {std::pair{photo("damaged.jpg", damaged), "image/jpeg"},
                                     std::pair{photo("gif.bmp", testing::gif_file()), "image/gif"}}) {
        const auto thumbnail = serve_thumbnail(path, 128, cache);
        ASSERT_TRUE(thumbnail.has_value()) << path;
        EXPECT_EQ(thumbnail->content_type, type) << path;
        ASSERT_TRUE(thumbnail->file.has_value()) << path;
        EXPECT_TRUE(thumbnail->bytes.empty()) << path;
        // Reading one byte more than the reported size shows that the streamed content ends
        // exactly at the end of the file.
        std::vector<std::uint8_t> streamed(thumbnail->file->size + 1);
        streamed.resize(read_file_at(thumbnail->file->fd.get(), 0, streamed.data(), streamed.size()));
        EXPECT_EQ(streamed, testing::read_file(path)) << path;
    }
    // A passed-through file leaves nothing in the cache folder.
    EXPECT_EQ(folder_bytes(dir.path() / "thumbnails"), 0u);

    // The web view draws none of these: a format it cannot show, a header of
    // more pixels than any photo, more bytes than any photo it may draw, no file.
    const std::vector<std::uint8_t> tiff = {'I', 'I', '*', 0, 8, 0, 0, 0};
    std::vector<std::uint8_t> huge = testing::encode_bmp_file(testing::solid_image(1, 1, 0, 0, 0));
    for (int at : {18, 22}) huge[at] = 0x20, huge[at + 1] = 0x4E, huge[at + 2] = 0, huge[at + 3] = 0;
    std::vector<fs::path> refused = {photo("tiff.tif", tiff), photo("huge.bmp", huge), dir.path() / "gone.jpg",
                                     dir.path()};
    for (const auto& [name, bytes] : {std::pair{"long.jpg", tiff}, std::pair{"long.gif", testing::gif_file()}}) {
        refused.push_back(photo(name, bytes));
        // resize_file pads with zero bytes, so the header stays recognisable while the length
        // exceeds MAX_FILE_ANSWER_BYTES by one.
        fs::resize_file(refused.back(), MAX_FILE_ANSWER_BYTES + 1);
    }
    for (const auto& path : refused) EXPECT_FALSE(serve_thumbnail(path, 128, cache).has_value()) << path;
    EXPECT_EQ(folder_bytes(dir.path() / "thumbnails"), 0u);
}

TEST_F(Thumbnails, AFileWhoseFirstBytesAreNoImageHasNoThumbnail) {
    // A mebibyte of random bytes from a fixed seed, so the same noise is produced on every run.
    std::vector<std::uint8_t> noise(1 << 20);
    std::mt19937 rng(7);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(rng());
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // Four mebibytes of zeros, the noise, text and an empty file all fail in the same way. Their
    // extensions do not matter: the format is judged from the bytes.
    for (const auto& path : {photo("zeros.jpg", std::vector<std::uint8_t>(4 << 20)), photo("noise.jpg", noise),
                             photo("text.png", text), photo("empty.webp", {})}) {
        const auto thumbnail = serve_thumbnail(path, 128, cache);
        ASSERT_FALSE(thumbnail.has_value()) << path;
        EXPECT_EQ(thumbnail.error(), std::string(THUMBNAIL_PREPARE_FAILED) + "the file is not in a known image format")
            << path;
    }
    EXPECT_EQ(folder_bytes(dir.path() / "thumbnails"), 0u);
}

TEST_F(Thumbnails, JpegsOfEverySamplingAndCodingShowLikeTheirTwin) {
    using testing::JpegCoding;
    using testing::JpegSampling;
    const RgbaImage image = testing::quadrant_image(192, 128);
    // The twin is the same image from the default encoder, served at the same size; every variant
    // is compared against it.
    const RgbaImage twin = decoded(*serve_thumbnail(photo("twin.jpg", testing::encode_jpeg_file(image)), 32, cache));
    const JpegSampling samplings[] = {
        {{2, 2, 1}, {2, 1, 2}}, {{1, 1, 1}, {3, 1, 1}}, {{4, 2, 2}, {1, 1, 2}}, {{2, 1, 1}, {2, 1, 1}}};
    // The 4 samplings by 4 codings give 16 files, numbered by n so that each gets its own name and
    // cache key.
    int n = 0;
    for (const auto& sampling : samplings) {
        for (const auto coding :
             {JpegCoding::baseline, JpegCoding::extended, JpegCoding::progressive, JpegCoding::arithmetic}) {
            std::vector<std::uint8_t> jpeg = testing::encode_sampled_jpeg_file(image, sampling, coding);
            // Every other file with stray bytes before its frame header, which libjpeg only warns of.
            if (++n % 2 == 0) jpeg = testing::with_extraneous_bytes(std::move(jpeg));
            const std::string name = "sampled" + std::to_string(n) + ".jpg";
            const auto thumbnail = serve_thumbnail(photo(name, jpeg), 32, cache);
            ASSERT_TRUE(thumbnail.has_value()) << name << ": " << thumbnail.error();
            // A decoded thumbnail, not a pass-through of the original file, is expected for every
            // variant.
            ASSERT_FALSE(thumbnail->file.has_value()) << name;
            const RgbaImage shown = decoded(*thumbnail);
            ASSERT_EQ(shown.width, twin.width) << name;
            ASSERT_EQ(shown.height, twin.height) << name;
            // Colour bleeds a little further across the quadrants' edges where chroma has fewer rows.
            EXPECT_LT(testing::mean_color_difference(shown, twin), 8.0) << name;

            // Unreduced, the scaled decode gives the export's pixels.
            const FileBytes bytes(jpeg.data(), jpeg.size());
            // A bound of 4096 is above both sides of the 192x128 image, so no reduction applies
            // and the pixels must equal a whole decode exactly.
            const auto whole = decode_scaled_image(ImageFormat::jpeg, bytes, 4096);
            const auto exported = decode_whole_image(ImageFormat::jpeg, bytes);
            ASSERT_TRUE(whole.has_value() && exported.has_value()) << name;
            EXPECT_EQ(whole->pixels, exported->pixels) << name;
        }
    }
}

TEST_F(Thumbnails, ACmykJpegShowsLikeItsRgbTwin) {
    const RgbaImage image = testing::quadrant_image(96, 64);
    // The CMYK variants are compared with a tighter tolerance (3) than the sampled variants (8).
    const RgbaImage twin = decoded(*serve_thumbnail(photo("twin.jpg", testing::encode_jpeg_file(image)), 32, cache));
    for (const auto kind :
         {testing::CmykJpeg::adobe_cmyk, testing::CmykJpeg::adobe_ycck, testing::CmykJpeg::plain_cmyk}) {
        // The enum value goes into the name so that each variant has its own file and cache entry.
        const std::string name = "cmyk" + std::to_string(static_cast<int>(kind)) + ".jpg";
        const auto thumbnail = serve_thumbnail(photo(name, testing::encode_cmyk_jpeg_file(image, kind)), 32, cache);
        ASSERT_TRUE(thumbnail.has_value()) << thumbnail.error();
        const RgbaImage cmyk = decoded(*thumbnail);
        ASSERT_EQ(cmyk.width, twin.width);
        ASSERT_EQ(cmyk.height, twin.height);
        EXPECT_LT(testing::mean_color_difference(cmyk, twin), 3.0) << static_cast<int>(kind);
    }
}

TEST_F(Thumbnails, TheCacheServesAfterARestartUntilTheFileChanges) {
    const auto path = photo("kept.jpg", testing::encode_jpeg_file(testing::quadrant_image(800, 600)));
    const auto first = serve_thumbnail(path, 128, cache);
    ASSERT_TRUE(first.has_value());

    // Same length and time, other bytes: only the cache can still answer.
    const auto stamp = fs::last_write_time(path);
    // The file is overwritten with 0x41 bytes of the same length, and then its modification time
    // is restored.
    testing::write_file(path, std::vector<std::uint8_t>(fs::file_size(path), 0x41));
    fs::last_write_time(path, stamp);
    // A new cache object on the same folder stands for a restart. Its hit comes from the files on
    // disk, keyed by path, size, modification time and length.
    ThumbnailCache restarted(dir.path() / "thumbnails", THUMBNAIL_CACHE_BYTES);
    const auto again = serve_thumbnail(path, 128, restarted);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->bytes, first->bytes);

    // Changed: made anew, and bytes that are no image have no thumbnail.
    fs::last_write_time(path, stamp + std::chrono::seconds(1));
    EXPECT_FALSE(serve_thumbnail(path, 128, restarted).has_value());
}

// The luma component's sampling factors (h, v) from a baseline JPEG's frame header: (2, 2) with 4:2:0 chroma.
std::pair<int, int> luma_sampling(const std::string& jpeg) {
    // The search finds the first SOF0 marker. Byte 11 after it is the first component's sampling
    // byte, with h in the high nibble and v in the low nibble. It returns {0, 0} if the marker is
    // missing or the header is cut short.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos || frame + 12 > jpeg.size()) return {0, 0};
    const auto factors = static_cast<unsigned char>(jpeg[frame + 11]);
    return {factors >> 4, factors & 15};
}

// The 2400x1600 source has height as its shorter side, so a thumbnail of size N is N pixels high.
TEST_F(Thumbnails, TheLargeFormsKeepFullChromaAndNoEarlierEntryOfThemIsServed) {
    const auto path = photo("edges.jpg", testing::encode_jpeg_file(testing::quadrant_image(2400, 1600)));
    const auto file = open_photo_file(path, THUMBNAIL_PHOTO_LEADS);
    ASSERT_TRUE(file.has_value());
    // What an earlier run stored for the preview's source, in the tiles' form under the key without one.
    const auto tile_form = serve_thumbnail(path, 512, cache);
    ASSERT_TRUE(tile_form.has_value());
    // A 512 thumbnail is planted under a plain key for size 768, built from the file's own
    // modification time and length. The 768 request below must not return it.
    cache.store(ThumbnailKey{path.string(), 768, file->file.modified_ns, file->file.size}, tile_form->bytes);

    for (const int size : {768, 1024, 1536}) {
        const auto large = serve_thumbnail(path, size, cache);
        ASSERT_TRUE(large.has_value()) << size;
        EXPECT_NE(large->bytes, tile_form->bytes) << size;
        // A sampling of (1, 1) for luma means no chroma subsampling in the large forms, while 512
        // and 384 come out as (2, 2).
        EXPECT_EQ(luma_sampling(large->bytes), std::make_pair(1, 1)) << size;
        EXPECT_EQ(decoded(*large).height, static_cast<std::size_t>(size));
        // Stored under its own form, it is what the cache answers next.
        EXPECT_EQ(serve_thumbnail(path, size, cache)->bytes, large->bytes) << size;
    }
    EXPECT_EQ(luma_sampling(tile_form->bytes), std::make_pair(2, 2));
    EXPECT_EQ(luma_sampling(serve_thumbnail(path, 384, cache)->bytes), std::make_pair(2, 2));
}

TEST_F(Thumbnails, TheCacheDropsTheLeastRecentlyUsedWhenOverItsBound) {
    // The bound is 3500 bytes, enough for three 1000-byte entries.
    ThumbnailCache small(dir.path() / "small", 3500);
    const std::string bytes(1000, 'x');
    const auto key = [](const char* name) { return ThumbnailKey{name, 128, 1, 1000}; };
    // The pauses keep the stores and finds at distinct times, so their order of use is clear to
    // the cache.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    for (const char* name : {"/a.jpg", "/b.jpg", "/c.jpg"}) {
        small.store(key(name), bytes);
        pause();
    }
    // Finding a marks it as recently used, so b and c are the oldest when d is stored.
    EXPECT_TRUE(small.find(key("/a.jpg")).has_value());
    pause();
    small.store(key("/d.jpg"), bytes);

    // The test expects a and d to remain and both b and c to be dropped once d pushes the total
    // over the bound.
    EXPECT_EQ(small.find(key("/a.jpg")), bytes);
    EXPECT_EQ(small.find(key("/d.jpg")), bytes);
    EXPECT_FALSE(small.find(key("/b.jpg")).has_value());
    EXPECT_FALSE(small.find(key("/c.jpg")).has_value());
    EXPECT_LE(folder_bytes(dir.path() / "small"), 3500u);

    // An entry larger than the whole bound is not kept, and costs the others nothing.
    small.store(key("/e.jpg"), std::string(4000, 'x'));
    EXPECT_FALSE(small.find(key("/e.jpg")).has_value());
    EXPECT_EQ(small.find(key("/d.jpg")), bytes);
    EXPECT_LE(folder_bytes(dir.path() / "small"), 3500u);
}

// Four threads store 60 entries each, of 1000 to 4000 bytes. Meanwhile a watcher samples the
// folder's size, and the largest sample seen must stay within the bound.
TEST_F(Thumbnails, TheCacheStaysWithinItsBoundWhileItIsWritten) {
    constexpr std::uint64_t bound = 20000;
    ThumbnailCache small(dir.path() / "small", bound);
    std::atomic<bool> writing = true;
    std::uint64_t most = 0;
    // most is written only by the watcher and read after join, so it needs no atomic. writing is
    // atomic because the main thread sets it while the watcher reads it.
    std::thread watcher([&] {
        while (writing) most = std::max(most, folder_bytes(dir.path() / "small"));
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i)
                small.store(ThumbnailKey{"/" + std::to_string(t) + "-" + std::to_string(i) + ".jpg", 128, 1, 1},
                            std::string(1000 + 300 * ((t + i) % 11), 'x'));
        });
    for (auto& writer : writers) writer.join();
    writing = false;
    watcher.join();
    EXPECT_LE(most, bound);
    EXPECT_LE(folder_bytes(dir.path() / "small"), bound);
}

TEST_F(Thumbnails, TwoProcessesOnOneCacheFolderKeepToOneBound) {
    constexpr std::uint64_t bound = 20000;
    const fs::path folder = dir.path() / "shared";
    int start[2];
    // The pipe is a start gate. Each child blocks on read until the parent has closed both ends;
    // the read then returns end-of-file, and both children begin together.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go;
            [[maybe_unused]] const ssize_t closed = ::read(start[0], &go, 1);  // both start together
            ThumbnailCache cache(folder, bound);
            for (int i = 0; i < 80; ++i)
                cache.store(ThumbnailKey{"/" + std::to_string(p) + "-" + std::to_string(i) + ".jpg", 128, 1, 1},
                            std::string(1000 + 300 * ((p + i) % 11), 'x'));
            ::_exit(0);
        }
        writers.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::uint64_t most = 0;
    // The parent busy-polls. It samples the folder and reaps with WNOHANG until both children are
    // counted. A child that was already reaped makes waitpid return -1, so it is not counted
    // twice.
    for (std::size_t running = writers.size(); running > 0;) {
        most = std::max(most, folder_bytes(folder));
        int status = 0;
        for (const pid_t writer : writers)
            if (::waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                --running;
            }
    }
    EXPECT_LE(most, bound);
    EXPECT_LE(folder_bytes(folder), bound);
    // Over half the bound remaining shows that the entries kept from both children together still
    // come close to the bound.
    EXPECT_GT(folder_bytes(folder), bound / 2);  // both stored, and kept what fits
}

}  // namespace
}  // namespace luia
