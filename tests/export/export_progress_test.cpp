#include "export/export_progress.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <vector>

#include "support/test_app.h"

namespace luia {
namespace {

using Clock = std::chrono::steady_clock;

// Events in photo order between "preparing" and "done"; each photo's event
// waits for PROGRESS_SPACING after the one before it, and "done" waits for nothing.
TEST(ExportProgressReporter, SpacesPhotoEventsAndSendsDoneAtOnce) {
    testing::TestApp app;
    ExportProgressReporter progress(app, "p1", "/saida/Ensaio_LU_EXPORT", 3);
    // asked: the time each photo's event waits for; around: the clock before and after each call.
    std::vector<Clock::time_point> asked;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> around;
    const WaitWhileRendering wait = [&](Clock::time_point until) { asked.push_back(until); };
    const auto finished = [&](ExportCounts counts) {
        const auto before = Clock::now();
        progress.photo_finished(counts, wait);
        around.emplace_back(before, Clock::now());
    };

    progress.preparing();
    finished({.exported = 1, .skipped = 0});
    finished({.exported = 1, .skipped = 1});
    finished({.exported = 2, .skipped = 1});
    progress.done({.exported = 2, .skipped = 1});

    std::vector<nlohmann::json> events;
    for (const auto& event : app.events()) {
        EXPECT_EQ(event.name, "lu-export-progress");
        events.push_back(nlohmann::json::parse(event.payload));
    }
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(app.events()[0].payload,
              R"({"projectId":"p1","outputFolder":"/saida/Ensaio_LU_EXPORT","sourceTotal":3,"processedTotal":0,)"
              R"("exportedTotal":0,"skippedTotal":0,"status":"preparing"})");
    const std::vector<std::vector<std::uint64_t>> figures = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 2, 1}, {3, 2, 1}};
    const std::vector<std::string> statuses = {"preparing", "exporting", "exporting", "exporting", "done"};
    for (std::size_t k = 0; k < events.size(); ++k) {
        EXPECT_EQ(events[k]["status"], statuses[k]) << k;
        EXPECT_EQ(events[k]["sourceTotal"], 3) << k;
        EXPECT_EQ((std::vector<std::uint64_t>{events[k]["processedTotal"], events[k]["exportedTotal"],
                                              events[k]["skippedTotal"]}),
                  figures[k])
            << k;
    }

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_LE(asked[0], around[0].first);  // the first photo's event is not held back
    for (std::size_t k = 1; k < asked.size(); ++k) {
        EXPECT_GE(asked[k], around[k - 1].first + ExportProgressReporter::PROGRESS_SPACING) << k;
        EXPECT_LE(asked[k], around[k - 1].second + ExportProgressReporter::PROGRESS_SPACING) << k;
    }
}

}  // namespace
}  // namespace luia
