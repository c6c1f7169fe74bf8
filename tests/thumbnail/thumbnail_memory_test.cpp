// What the thumbnail pool holds in memory, counted through every malloc of
// the process: photos are admitted within the pool's budget, and files that
// cannot hold a photo are refused before anything large is allocated; every
// request is answered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "image/photo_file.h"
#include "support/allocation_counter.h"
#include "support/image_files.h"
#include "support/test_app.h"
#include "thumbnail/thumbnail_errors.h"
#include "thumbnail/thumbnail_image.h"
#include "thumbnail/thumbnail_service.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using testing::held_bytes;
using testing::peak_bytes;
using testing::reset_peak;

// Answers of the requests made, counted until all have come.
struct Answers {
    std::mutex mutex;
    std::condition_variable changed;
    int ok = 0, failed = 0;

    ThumbnailService::Done done() {
        return [this](Outcome<Thumbnail> thumbnail) {
            std::lock_guard lock(mutex);
            (thumbnail ? ok : failed) += 1;
            changed.notify_all();
        };
    }
    void wait_for(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return ok + failed == count; });
    }
};

TEST(ThumbnailMemory, EightLargePhotosAskedAtOnceStayWithinTheBudget) {
    testing::TempDir dir;
    const fs::path photo = dir.path() / "large.png";
    testing::write_file(
        photo, testing::encode_png_file(testing::solid_image(2048, 2048, 40, 90, 200), testing::PngLayout::rgba8));
    constexpr std::size_t budget = std::size_t{24} << 20;  // one photo's decoded pixels (16 MiB) at a time
    Answers answers;
    const std::size_t start = held_bytes();
    reset_peak();
    {
        ThumbnailService service(dir.path() / "cache", THUMBNAIL_CACHE_BYTES, budget);
        for (int i = 0; i < 8; ++i) {
            // Each request a size of its own, so that none is served from the cache.
            service.request(photo, 128 + i, answers.done());
        }
        answers.wait_for(8);
    }
    EXPECT_EQ(answers.ok, 8);
    EXPECT_LE(peak_bytes() - start, budget + (std::size_t{1} << 20));
}

TEST(ThumbnailMemory, FilesThatCannotHoldAPhotoAreNeverDecoded) {
    testing::TempDir dir;
    std::vector<fs::path> photos;
    // A BMP header of 8192 x 8192 pixels without its pixels: answered as the
    // file, which the web view may still draw.
    std::vector<std::uint8_t> bmp = testing::encode_bmp_file(testing::solid_image(4, 4, 9, 9, 9));
    bmp.resize(54);
    for (int at : {18, 22}) bmp[at] = 0, bmp[at + 1] = 0x20, bmp[at + 2] = 0, bmp[at + 3] = 0;
    photos.push_back(dir.path() / "header.bmp");
    testing::write_file(photos.back(), bmp);
    // A JPEG with a valid head, grown to more than any photo's file.
    photos.push_back(dir.path() / "huge.jpg");
    testing::write_file(photos.back(), testing::encode_jpeg_file(testing::photo_like_image(64, 64, 1)));
    ASSERT_EQ(::truncate(photos.back().c_str(), static_cast<off_t>(MAX_PHOTO_FILE_BYTES + 1)), 0);
    // A gigabyte of zeros named as a JPEG, and a TIFF named as one, larger
    // than any photo the web view may draw: nothing to show.
    photos.push_back(dir.path() / "zeros.jpg");
    testing::write_file(photos.back(), {});
    ASSERT_EQ(::truncate(photos.back().c_str(), off_t{1} << 30), 0);
    photos.push_back(dir.path() / "tiff.jpg");
    testing::write_file(photos.back(), {'I', 'I', '*', 0, 8, 0, 0, 0});
    ASSERT_EQ(::truncate(photos.back().c_str(), off_t{100} << 20), 0);
    // A gigabyte that starts like a JPEG, with a JFIF segment or with junk,
    // and holds no marker after it.
    for (const auto& [name, start] : {std::pair{"jfif.jpg", testing::jfif_start()},
                                      std::pair{"junk.jpg", std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0x00, 0x12}}}) {
        photos.push_back(dir.path() / name);
        testing::write_file(photos.back(), start);
        ASSERT_EQ(::truncate(photos.back().c_str(), off_t{1} << 30), 0);
    }

    Answers answers;
    const std::size_t start = held_bytes();
    reset_peak();
    {
        ThumbnailService service(dir.path() / "cache");
        for (int i = 0; i < 8; ++i) service.request(photos[i % photos.size()], 256, answers.done());
        answers.wait_for(8);
    }
    EXPECT_EQ(answers.ok, 2);
    EXPECT_EQ(answers.failed, 6);
    EXPECT_LT(peak_bytes() - start, std::size_t{8} << 20);
}

TEST(ThumbnailMemory, AJpegIsReadFromItsFileNeverHeldWhole) {
    // The same photo with 8 MiB of comment segments before its frame, which
    // the decoder skips unread: nothing more is held, and the thumbnail is the same.
    testing::TempDir dir;
    const std::vector<std::uint8_t> plain = testing::encode_jpeg_file(testing::photo_like_image(1200, 800, 6));
    std::size_t peaks[2];
    std::string bytes[2];
    for (int padded = 0; padded < 2; ++padded) {
        const fs::path photo = dir.path() / (padded ? "padded.jpg" : "plain.jpg");
        testing::write_file(photo, padded ? testing::with_comment_segments(plain, std::size_t{8} << 20) : plain);
        const std::size_t start = held_bytes();
        reset_peak();
        auto file = open_photo_file(photo, THUMBNAIL_PHOTO_LEADS);
        ASSERT_TRUE(file.has_value()) << file.error();
        auto thumbnail = make_file_thumbnail(std::move(*file), photo, 256, [](std::size_t) {});
        peaks[padded] = peak_bytes() - start;
        ASSERT_TRUE(thumbnail.has_value()) << thumbnail.error();
        bytes[padded] = thumbnail->bytes;
    }
    EXPECT_EQ(bytes[1], bytes[0]);
    EXPECT_LT(peaks[1], peaks[0] + (std::size_t{256} << 10));
}

}  // namespace
}  // namespace luia
