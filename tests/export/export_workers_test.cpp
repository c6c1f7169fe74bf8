/*
 * Tests render_in_photo_order, which runs a render callback for each photo index on worker threads
 * under a memory budget and reports each finished photo in index order, along with a wait
 * function. The fixture writes ten JPEGs of growing size, some with EXIF orientations and one cut
 * in half. render_all wraps the admit callback so it can count how many photos are admitted at
 * once and record whether each worker thread runs at a higher nice value than the caller. The
 * second test uses a promise to keep one photo rendering while the other's wait is timed.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "export/export_renderer.h"
#include "export/export_workers.h"
#include "support/image_files.h"
#include "support/test_app.h"

namespace luia {
namespace {

namespace fs = std::filesystem;

// On Linux, getpriority with PRIO_PROCESS and a thread id returns that one thread's nice value, so
// the caller's and each worker's priorities can be compared.
int thread_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

struct WorkerRun {
    std::vector<std::pair<std::size_t, bool>> finished;
    std::vector<std::vector<std::uint8_t>> files;
    int most_at_once = 0;
    bool workers_nicer = true;
};

// Photos of several sizes, some turned, one broken, rendered into folder.
class ExportWorkers : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "in");
        for (int i = 0; i < 10; ++i) {
            auto bytes = testing::encode_jpeg_file(testing::photo_like_image(60 + 17 * i, 40 + 9 * i, i));
            // Indices 1, 4 and 7 get orientations 6, 5 and 8; sizes grow from 60 x 40 up to 213 x
            // 121 at index 9.
            if (i % 3 == 1) bytes = testing::with_exif_orientation(bytes, 5 + i % 4);
            // Photo 4 keeps only half its bytes, so it is the one render expected to fail.
            if (i == 4) bytes.resize(bytes.size() / 2);
            Photo photo;
            photo.path = (dir.path() / "in" / (std::to_string(i) + ".jpg")).string();
            photo.extension = "jpg";
            testing::write_file(photo.path, bytes);
            photos.push_back(photo);
        }
        settings.vignette = 30, settings.contrast = 20;
    }

    WorkerRun render_all(std::size_t workers, std::size_t budget) {
        const fs::path out = dir.path() / ("out" + std::to_string(runs++));
        fs::create_directories(out);
        WorkerRun result;
        std::atomic<int> running = 0;
        const int caller_nice = thread_nice();
        render_in_photo_order(
            photos.size(), workers, budget,
            [&](std::size_t i, RenderScratch& scratch, const AdmitPhoto& admit) {
                // A single worker call at or below the caller's nice value marks the whole run as
                // not nicer.
                if (thread_nice() <= caller_nice) result.workers_nicer = false;
                bool admitted = false;
                // The count rises only after the real admit returns, so it measures photos that
                // hold their budget share at the same moment.
                const AdmitPhoto counted = [&](std::size_t need) {
                    admit(need);
                    admitted = true;
                    const int now = ++running;
                    int most = result.most_at_once;
                    // Raises most_at_once to now unless another thread already stored a larger
                    // value. A failed compare_exchange_weak reloads most, and atomic_ref gives
                    // atomic access to the plain int field.
                    while (now > most && !std::atomic_ref(result.most_at_once).compare_exchange_weak(most, now)) {
                    }
                };
                const bool ok =
                    render_export_photo(photos[i], settings, out / (std::to_string(i) + ".jpg"), scratch, counted)
                        .has_value();
                // A render that fails before calling admit never incremented running, so it must
                // not decrement it.
                if (admitted) --running;
                return ok;
            },
            [&](std::size_t i, bool ok, const WaitWhileRendering&) { result.finished.push_back({i, ok}); });
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const fs::path file = out / (std::to_string(i) + ".jpg");
            // A missing output becomes an empty vector, so both runs' file lists stay aligned by
            // index and can be compared whole.
            result.files.push_back(fs::exists(file) ? testing::read_file(file) : std::vector<std::uint8_t>{});
        }
        return result;
    }

    testing::TempDir dir;
    std::vector<Photo> photos;
    ManualEditSettings settings = default_manual_settings();
    int runs = 0;
};

TEST_F(ExportWorkers, ABudgetTooSmallForTwoPhotosRunsThemOneAtATimeWithTheSameResults) {
    // The same photos rendered twice, first with the full export budget and then with a budget of
    // one byte. The test expects the tight run to admit one photo at a time and still give
    // identical finish order, results and files.
    const WorkerRun unbounded = render_all(4, export_memory_budget());
    const WorkerRun tight = render_all(4, 1);
    ASSERT_EQ(unbounded.finished.size(), photos.size());
    for (std::size_t i = 0; i < photos.size(); ++i) EXPECT_EQ(unbounded.finished[i], (std::pair{i, i != 4})) << i;
    EXPECT_EQ(tight.finished, unbounded.finished);
    EXPECT_EQ(tight.files, unbounded.files);
    EXPECT_EQ(tight.most_at_once, 1);
    EXPECT_TRUE(unbounded.workers_nicer);
    EXPECT_TRUE(tight.workers_nicer);
}

// The wait offered with a finished photo paces only while another photo still
// renders; once every photo is done it returns at once.
TEST(PhotoOrder, TheOfferedWaitHoldsOnlyWhileAPhotoStillRenders) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    // Photo 1's render blocks on this promise until photo 0's finish callback releases it. Photo
    // 0's 100 ms wait therefore happens while a photo is still rendering, and photo 1's 60 s wait
    // happens after every render is done.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::vector<Clock::duration> waited;
    render_in_photo_order(
        2, 2, export_memory_budget(),
        [&](std::size_t i, RenderScratch&, const AdmitPhoto&) {
            if (i == 1) released.wait();
            return true;
        },
        [&](std::size_t i, bool, const WaitWhileRendering& wait) {
            const auto start = Clock::now();
            wait(start + (i == 0 ? 100ms : 60s));
            waited.push_back(Clock::now() - start);
            if (i == 0) release.set_value();
        });
    ASSERT_EQ(waited.size(), 2u);
    EXPECT_GE(waited[0], 100ms);
    EXPECT_LT(waited[1], 30s);
}

}  // namespace
}  // namespace luia
