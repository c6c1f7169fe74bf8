// The JSON work of the busiest answers: a project's settings written and
// read back (every project row of a list), a full photo page written, and a
// settings payload read from a parsed argument.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "model/json_reader.h"
#include "model/manual_settings_json.h"
#include "model/payload_fields.h"
#include "model/record_json.h"

namespace {

// The settings three of the benchmarks start from: a few values set, one HSL saturation changed
// and tint's enabled flag off, identical on every call so they all measure the same record.
luia::ManualEditSettings edited_settings() {
    luia::ManualEditSettings s;
    s.exposure = 35;
    s.contrast = -12;
    s.vignette = 40;
    s.hsl.blue.saturation = -30;
    s.enabled.tint = false;
    return s;
}

// DoNotOptimize keeps the returned string alive, so the serialization inside the loop cannot be
// dropped as unused.
void serialize_settings(benchmark::State& state) {
    const luia::ManualEditSettings settings = edited_settings();
    for (auto _ : state) benchmark::DoNotOptimize(luia::serialize_manual_settings(settings));
}
BENCHMARK(serialize_settings);

// The text is made once before the loop, so only parsing is timed; bytes processed are iterations
// times the text's length, which makes the report a throughput.
void parse_stored_settings(benchmark::State& state) {
    const std::string text = luia::serialize_manual_settings(edited_settings());
    for (auto _ : state) benchmark::DoNotOptimize(luia::parse_manual_settings(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parse_stored_settings);

// A page of 240 photos in one folder, named IMG_1000.jpg to IMG_1239.jpg with sizes 8,500,000 + i;
// the library never changes, so the last pass's length stands for every pass.
void write_photo_page(benchmark::State& state) {
    luia::PhotoLibrary library;
    library.folder_path = "/home/fotografo/Ensaios/Casamento Ana e Rui";
    for (int i = 0; i < 240; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
        library.photos.push_back(
            {name, library.folder_path + "/" + name, "jpg", 8'500'000 + i, true, "unreviewed", std::nullopt, 0});
    }
    library.extension_counts = {{"cr2", 12}, {"jpg", 240}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = luia::to_json(library);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(write_photo_page);

// The settings go through serialize and parse before the loop, so each pass times only reading the
// record out of an already parsed argument.
void read_settings_payload(benchmark::State& state) {
    const nlohmann::json payload = {
        {"projectId", "0b6f2f5e-1d2c-4c1a-9f57-6a3e5d9c1b2a"},
        {"settings", nlohmann::json::parse(luia::serialize_manual_settings(edited_settings()))}};
    for (auto _ : state)
        benchmark::DoNotOptimize(luia::read_json_record<luia::UpdateProjectManualSettingsPayload>(payload));
}
BENCHMARK(read_settings_payload);

}  // namespace

// Supplies main, which runs the four benchmarks registered above.
BENCHMARK_MAIN();
