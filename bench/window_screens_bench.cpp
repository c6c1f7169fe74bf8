// The real window at shoot size: a catalogue of 240 photos of 24 MP, the real
// page driven by a script through login, dashboard, library, selection,
// pre-edit, export, the library again, and the library after an export. For
// each screen: the resident memory of the process tree (this program and its
// web-view processes) and its CPU over 10 s of rest; then the time to the
// first thumbnail of the library, the time from a click on select to the
// tile's new state, the time from each step of a real pointer's drag of a
// pre-edit slider to the screen's pixels showing its preview (in turn with
// the same drag on a bare canvas page in the same window), and how many
// progress states the page painted during an export of 24 photos. Run under
// Xvfb:
//
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/bench_window_screens [PHOTO_CACHE]
//
// The photos are made once into PHOTO_CACHE (default /tmp/luia-bench-photos-24mp)
// and reused; the catalogue and the web view's data are made afresh each run.

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "support/image_files.h"
#include "input_to_pixels.h"
#include "process_tree.h"
#include "platform/path_service.h"
#include "shell/shell_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace luia {
namespace {

constexpr int kPhotoCount = 240;
constexpr std::size_t kPhotoWidth = 6000, kPhotoHeight = 4000;
constexpr int kPreselected = 19;  // the clicks on select bring the export to 24 photos
constexpr int kRestSeconds = 10;
// A screen counts as at rest this long after its step ended, once the work the
// step started (queries, thumbnails in sight, the export's history) is over.
constexpr int kSettleSeconds = 5;
constexpr const char* kPassword = "senha123";

fs::path photo_path(const fs::path& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "foto_%03d.jpg", index);
    return folder / name;
}

// The photos, made once: each written under a temporary name and renamed, and
// the folder marked complete at the end, so a broken run is made again.
void make_photo_cache(const fs::path& folder) {
    const fs::path complete = folder / ".complete";
    if (fs::exists(complete)) return;
    fs::create_directories(folder);
    std::printf("making %d photos of %zux%zu in %s (once)\n", kPhotoCount, kPhotoWidth, kPhotoHeight,
                folder.c_str());
    std::fflush(stdout);
    std::atomic<int> next = 0;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back([&] {
            for (int index; (index = next++) < kPhotoCount;) {
                const auto image = testing::photo_like_image(kPhotoWidth, kPhotoHeight, 1000 + index);
                const fs::path target = photo_path(folder, index);
                const fs::path partial = target.string() + ".partial";
                testing::write_file(partial, testing::encode_jpeg_file(image, 90));
                fs::rename(partial, target);
            }
        });
    for (auto& worker : workers) worker.join();
    std::ofstream(complete) << kPhotoCount << "\n";
}

// The window's own handle, with the folder dialog answered by the benchmark.
class BenchApp : public AppHandle {
public:
    BenchApp(AppHandle* window, fs::path folder) : window_(window), folder_(std::move(folder)) {}
    Outcome<fs::path> app_data_dir() const override { return application_data_dir(kAppIdentifier); }
    std::optional<fs::path> pick_folder(std::string_view) override { return folder_; }
    std::optional<std::vector<fs::path>> pick_files(std::string_view, const FileFilter&) override {
        return std::nullopt;
    }
    void emit_event(std::string_view event, std::string payload) override {
        if (window_) window_->emit_event(event, std::move(payload));
    }

private:
    AppHandle* window_;
    fs::path folder_;
};

json call(AppHandle& app, std::string_view command, const json& args) {
    const auto answer = command_handler(app, command, args);
    if (!answer || !answer->ok) {
        std::cerr << command << " failed: " << (answer ? answer->json : "not found") << "\n";
        std::exit(1);
    }
    return json::parse(answer->json);
}

void make_catalogue(const fs::path& photos) {
    BenchApp app(nullptr, photos);
    const json account =
        call(app, "create_account", {{"payload", {{"name", "Ana"}, {"email", "ana@estudio.com"}, {"password", kPassword}}}});
    const json project = call(app, "create_project", {{"payload",
                                                       {{"accountId", account["id"]},
                                                        {"name", "Casamento"},
                                                        {"client", "Estudio"},
                                                        {"shootDate", "2026-12-01"}}}});
    const json library = call(app, "import_photo_folder", {{"projectId", project["id"]}});
    if (library["previewableTotal"] != kPhotoCount) {
        std::cerr << "the import found " << library["previewableTotal"] << " photos\n";
        std::exit(1);
    }
    // Selected photos further down the grid, so that the first tiles wait for a click.
    for (int index = kPhotoCount - kPreselected; index < kPhotoCount; ++index)
        call(app, "update_photo_selection", {{"payload",
                                              {{"projectId", project["id"]},
                                               {"path", library["photos"][index]["path"]},
                                               {"selectionStatus", "selected"},
                                               {"rating", 0}}}});
}

// Helpers every step's script starts with.
constexpr const char* kPrelude = R"js(
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The time of the first animation frame (the moment before a paint) at which probe holds.
function atFrame(what, probe, ms = 120000) {
  const end = performance.now() + ms;
  return new Promise((resolve, reject) => {
    const check = (now) => {
      if (probe()) resolve(now);
      else if (now > end) reject(new Error("timed out waiting for " + what));
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}
function type(input, text) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}
const buttonNamed = (text) =>
  Array.from(document.querySelectorAll("button")).find((button) => button.textContent.trim() === text && !button.disabled);
function navigate(label) {
  const entry = Array.from(document.querySelectorAll(".nav-item")).find(
    (item) => item.querySelector("span")?.textContent === label && !item.disabled);
  if (!entry) throw new Error("no enabled navigation entry " + label);
  entry.click();
}
const libraryIdle = () => !Array.from(document.querySelectorAll(".status-pill")).some((pill) => pill.textContent.includes("Carregando"));
const thumbnailShown = () =>
  Array.from(document.querySelectorAll(".photo-grid img")).some((image) => image.complete && image.naturalWidth > 0);
// Every thumbnail in sight has loaded or failed.
const thumbnailsInSightDone = () =>
  Array.from(document.querySelectorAll(".photo-grid img")).every((image) => {
    const box = image.getBoundingClientRect();
    return image.complete || box.bottom < 0 || box.top > innerHeight;
  });
)js";

// The drag of the exposure slider on the pre-edit screen; the next script
// gives the page's side of its steps.
constexpr const char* kPreviewDrag = R"js(
const slider = document.querySelector('.manual-tools-panel input[type="range"][aria-label="Exposicao"]');
const canvas = document.querySelector(".manual-preview-canvas.ready");
if (!slider || slider.disabled || Number(slider.value) !== 0) throw new Error("no enabled exposure slider at 0");
if (!canvas) throw new Error(document.querySelector(".manual-preview-image:not(.manual-preview-stack)")
  ? "the preview fell back to the photo with a CSS filter" : "no rendered preview");
const track = slider.getBoundingClientRect();
if (track.bottom > innerHeight || track.right > innerWidth) throw new Error("the exposure slider is out of sight");
// The picture inside the canvas's box (drawn to fit, centred); the probe is a line across its middle.
const box = canvas.getBoundingClientRect();
const fit = Math.min(box.width / canvas.width, box.height / canvas.height);
const [width, height] = [canvas.width * fit, canvas.height * fit];
const [left, top] = [box.left + (box.width - width) / 2, box.top + (box.height - height) / 2];
const ratio = devicePixelRatio;
// The page's side of each step: when the input event came, when the canvas got its pixels.
const heard = (window.__luiaDrag = { inputs: [], starts: [], puts: [] });
slider.addEventListener("input", () => heard.inputs.push(performance.now()), true);
const post = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (...args) {
  heard.starts.push(performance.now());
  return post.apply(this, args);
};
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  heard.puts.push(performance.now());
  return put.apply(this, args);
};
// At 0 of a range from -100 to 100 the thumb sits in the middle of the track.
return JSON.stringify({ drag: {
  startX: Math.round((track.left + track.width / 2) * ratio), startY: Math.round((track.top + track.height / 2) * ratio),
  probe: { x: Math.round((left + width * 0.1) * ratio), y: Math.round((top + height / 2) * ratio),
           width: Math.round(width * 0.8 * ratio), height: 1 } } });
)js";
constexpr const char* kPreviewDragTimes = R"js(
// Each input event of the drag to the first canvas write after it, before the next input.
const { inputs, starts, puts } = window.__luiaDrag;
const inputToCanvasMs = [], inputToRenderMs = [];
inputs.forEach((input, i) => {
  const next = inputs[i + 1] ?? Infinity;
  const written = puts.find((time) => time >= input && time < next);
  const started = starts.find((time) => time >= input && time < next);
  if (written !== undefined) inputToCanvasMs.push(written - input);
  if (started !== undefined) inputToRenderMs.push(started - input);
});
return JSON.stringify({ inputToCanvasMs, inputToRenderMs });
)js";
// The floor of the drag in this window: a bare page over the screen, a slider
// where the exposure slider is and a canvas of the preview's size and place,
// whose input events write one of two ready images, as fast as a canvas can
// be redrawn. Dragged as the preview is, in turn with it.
constexpr const char* kBareDrag = R"js(
const slider = document.querySelector('.manual-tools-panel input[type="range"][aria-label="Exposicao"]');
const canvas = document.querySelector(".manual-preview-canvas.ready");
const page = document.createElement("div");
page.id = "bare-canvas-page";
page.style.cssText = "position: fixed; inset: 0; z-index: 2147483647; background: #202020;";
const place = (element, box) =>
  (element.style.cssText = `position: absolute; margin: 0; left: ${box.left}px; top: ${box.top}px; width: ${box.width}px; height: ${box.height}px;`);
const bare = document.createElement("canvas");
[bare.width, bare.height] = [canvas.width, canvas.height];
place(bare, canvas.getBoundingClientRect());
bare.style.objectFit = "contain";
const range = document.createElement("input");
Object.assign(range, { type: "range", min: "-100", max: "100", step: "1", value: "0" });
place(range, slider.getBoundingClientRect());
page.append(bare, range);
document.body.append(page);
const context = bare.getContext("2d", { willReadFrequently: true });
const shown = canvas.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height);
const inverted = new ImageData(shown.data.map((v, i) => (i % 4 === 3 ? v : 255 - v)), shown.width, shown.height);
let flip = false;
context.putImageData(shown, 0, 0);
range.addEventListener("input", () => context.putImageData((flip = !flip) ? inverted : shown, 0, 0));
await atFrame("the bare page", () => true);
await atFrame("the bare page painted", () => true);
const track = range.getBoundingClientRect();
const box = bare.getBoundingClientRect();
const fit = Math.min(box.width / bare.width, box.height / bare.height);
const [width, height] = [bare.width * fit, bare.height * fit];
const [left, top] = [box.left + (box.width - width) / 2, box.top + (box.height - height) / 2];
const ratio = devicePixelRatio;
return JSON.stringify({ drag: {
  startX: Math.round((track.left + track.width / 2) * ratio), startY: Math.round((track.top + track.height / 2) * ratio),
  probe: { x: Math.round((left + width * 0.1) * ratio), y: Math.round((top + height / 2) * ratio),
           width: Math.round(width * 0.8 * ratio), height: 1 } } });
)js";
constexpr const char* kBareDragEnd = R"js(
document.getElementById("bare-canvas-page").remove();
await atFrame("the pre-edit screen again", () => true);
return "{}";
)js";

struct Step {
    const char* screen;  // empty: no rest measured after the step
    const char* script;
    // Set: the script answers where to drag a slider, and the drag follows; its
    // steps' times are added to this measure.
    const char* drags = nullptr;
};

const Step kSteps[] = {
    {"login", R"js(
await atFrame("the login card", () => {
  const button = document.querySelector(".auth-submit");
  return button && !button.disabled && button.textContent === "Entrar";
});
return "{}";
)js"},
    {"dashboard", R"js(
type(document.querySelector('.auth-form input[type="password"]'), password);
await pause(0);
document.querySelector(".auth-submit").click();
await atFrame("the dashboard", () => document.querySelector(".dashboard-page") && !document.body.textContent.includes("Carregando banco local"));
return "{}";
)js"},
    {"library", R"js(
const start = performance.now();
navigate("Projetos");
const shown = await atFrame("the first thumbnail", thumbnailShown);
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
return JSON.stringify({ firstThumbnailMs: shown - start });
)js"},
    {"selection", R"js(
navigate("Selecao IA");
await atFrame("the selection grid", () => document.querySelector(".selection-grid .selection-tile") && libraryIdle());
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
const clicks = [];
for (let i = 0; i < 5; i += 1) {
  const tile = document.querySelector(".selection-grid .selection-tile.unreviewed");
  const button = tile.querySelector('button[aria-label="Selecionar foto"]');
  const start = performance.now();
  button.click();
  clicks.push((await atFrame("the selected tile", () => tile.classList.contains("selected"))) - start);
  await atFrame("the query to end", libraryIdle);
  await pause(300);
}
return JSON.stringify({ clickToTileMs: clicks });
)js"},
    {"pre-edit", R"js(
navigate("Pre-edicao");
await atFrame("the preview", () => document.querySelector(".manual-preview-canvas.ready, .manual-preview-image:not(.manual-preview-stack)"), 180000);
return "{}";
)js"},
    {"", kPreviewDrag, "dragStepMs"},
    {"", kPreviewDragTimes},
    {"", kBareDrag, "bareDragStepMs"},
    {"", kBareDragEnd},
    {"", kPreviewDrag, "dragStepMs"},
    {"", kPreviewDragTimes},
    {"", kBareDrag, "bareDragStepMs"},
    {"", kBareDragEnd},
    {"export", R"js(
navigate("Exportacao");
await atFrame("the export screen", () => buttonNamed("Continuar exportando selecionadas") && libraryIdle());
return "{}";
)js"},
    {"library again", R"js(
navigate("Projetos");
await atFrame("the library grid", () => document.querySelector(".photo-grid img") && libraryIdle());
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
return "{}";
)js"},
    {"", R"js(
navigate("Exportacao");
await atFrame("the export screen", () => buttonNamed("Continuar exportando selecionadas") && libraryIdle());
const events = [];
const stop = await window.__LUIA_BRIDGE__.listen("lu-export-progress", (event) => events.push(event.payload.processedTotal));
const painted = [];
let running = true;
const watch = () => {
  const bar = document.querySelector(".export-running progress");
  if (bar && painted[painted.length - 1] !== bar.value) painted.push(bar.value);
  if (running) requestAnimationFrame(watch);
};
requestAnimationFrame(watch);
const start = performance.now();
buttonNamed("Continuar exportando selecionadas").click();
const done = await atFrame("the export result", () => document.querySelector(".export-result .export-counts, .error-message"), 300000);
running = false;
stop();
const failed = document.querySelector(".error-message");
if (failed) throw new Error("the export failed: " + failed.textContent);
const counts = Array.from(document.querySelectorAll(".export-result .export-counts strong, .export-result .export-counts span"))
  .map((element) => element.textContent).join(" ");
return JSON.stringify({ exportMs: done - start, events, painted, exportResult: counts });
)js"},
    {"library, export", R"js(
navigate("Projetos");
await atFrame("the library grid", () => document.querySelector(".photo-grid img") && libraryIdle());
await atFrame("the thumbnails in sight", thumbnailsInSightDone);
return "{}";
)js"},
};

struct Bench {
    WebKitWebView* view = nullptr;
    std::size_t at = 0;
    std::chrono::steady_clock::time_point rest_start;
    long long rest_ticks = 0;
    json measures = json::object();
    json screens = json::array();
    std::string failure;
    std::thread drag;
    bench::DragTimes drag_times;
};

void run_step(Bench& bench);

void finish(Bench& bench) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(bench.view))); }

// WebKitWebProcess as "web", WebKitNetworkProcess as "network" (the names come cut to 15 characters).
std::string short_name(std::string name) {
    if (name.starts_with("WebKitWeb")) return "web";
    if (name.starts_with("WebKitNet")) return "network";
    return name;
}

gboolean rest_over(gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - bench.rest_start).count();
    const double cores =
        static_cast<double>(bench::tree_cpu_ticks(getpid()) - bench.rest_ticks) / bench::ticks_per_second() / seconds;
    json processes = json::object();
    for (const pid_t pid : bench::process_tree(getpid()))
        processes[pid == getpid() ? std::string("window") : short_name(bench::process_name(pid))] =
            bench::rss_kib(pid) / 1024.0;
    bench.screens.push_back({{"screen", kSteps[bench.at].screen},
                             {"rssMiB", bench::tree_rss_kib(getpid()) / 1024.0},
                             {"processes", processes},
                             {"restCores", cores}});
    ++bench.at;
    run_step(bench);
    return G_SOURCE_REMOVE;
}

gboolean rest_begins(gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    bench.rest_start = std::chrono::steady_clock::now();
    bench.rest_ticks = bench::tree_cpu_ticks(getpid());
    g_timeout_add_seconds(kRestSeconds, rest_over, &bench);
    return G_SOURCE_REMOVE;
}

// The step's work is over: its screen rests, or the next step runs.
void step_finished(Bench& bench) {
    if (*kSteps[bench.at].screen == '\0') {
        ++bench.at;
        run_step(bench);
        return;
    }
    g_timeout_add_seconds(kSettleSeconds, rest_begins, &bench);
}

gboolean drag_done(gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    bench.drag.join();
    if (!bench.drag_times.failure.empty()) {
        bench.failure = "the drag failed: " + bench.drag_times.failure;
        finish(bench);
        return G_SOURCE_REMOVE;
    }
    const std::string name = kSteps[bench.at].drags;
    json& steps = bench.measures[name];
    if (steps.is_null()) steps = json::array();
    for (const double ms : bench.drag_times.step_ms) steps.push_back(ms);
    json& missed = bench.measures[name + "Missed"];
    missed = missed.is_null() ? bench.drag_times.missed : missed.get<int>() + bench.drag_times.missed;
    step_finished(bench);
    return G_SOURCE_REMOVE;
}

// Page coordinates (device pixels of the view) to the screen's.
void start_drag(Bench& bench, const json& where) {
    GtkWidget* view = GTK_WIDGET(bench.view);
    GtkWidget* window = gtk_widget_get_toplevel(view);
    int view_x = 0, view_y = 0, origin_x = 0, origin_y = 0;
    gtk_widget_translate_coordinates(view, window, 0, 0, &view_x, &view_y);
    gdk_window_get_origin(gtk_widget_get_window(window), &origin_x, &origin_y);
    const int dx = origin_x + view_x, dy = origin_y + view_y;
    bench::DragPlan plan;
    plan.start_x = dx + where["startX"].get<int>();
    plan.start_y = dy + where["startY"].get<int>();
    const json& probe = where["probe"];
    plan.probe = {dx + probe["x"].get<int>(), dy + probe["y"].get<int>(), probe["width"], probe["height"]};
    bench.drag = std::thread([&bench, plan] {
        bench.drag_times = bench::drag_to_pixels(plan);
        g_idle_add(drag_done, &bench);
    });
}

void step_done(GObject* source, GAsyncResult* result, gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
        bench.failure = std::string(kSteps[bench.at].screen) + " step failed: " + error->message;
        g_error_free(error);
        finish(bench);
        return;
    }
    gchar* text = jsc_value_to_string(value);
    const json answer = json::parse(text);
    g_free(text);
    g_object_unref(value);
    if (kSteps[bench.at].drags) return start_drag(bench, answer["drag"]);
    // A list that a step gives again (each drag's page times) grows.
    for (const auto& [key, item] : answer.items()) {
        json& kept = bench.measures[key];
        if (kept.is_array() && item.is_array()) kept.insert(kept.end(), item.begin(), item.end());
        else kept = item;
    }
    step_finished(bench);
}

void run_step(Bench& bench) {
    if (bench.at == std::size(kSteps)) {
        finish(bench);
        return;
    }
    const std::string script = std::string(kPrelude) + kSteps[bench.at].script;
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&arguments, "{sv}", "password", g_variant_new_string(kPassword));
    webkit_web_view_call_async_javascript_function(bench.view, script.c_str(), -1, g_variant_builder_end(&arguments),
                                                   nullptr, nullptr, nullptr, step_done, &bench);
}

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print_report(const Bench& bench) {
    constexpr double kMemoryTargetMiB = 1024, kRestTargetCores = 0.10, kThumbnailTargetMs = 1000, kClickTargetMs = 150,
                     kDragTargetMs = 33;
    const double login_mib = bench.screens.at(0)["rssMiB"];
    std::printf("\n%-14s %10s %8s %10s %12s %10s   %s\n", "screen", "RSS MiB", "/login", "/1 GiB", "rest cores",
                "/0.10", "RSS MiB of each process");
    for (const auto& screen : bench.screens) {
        const double mib = screen["rssMiB"], cores = screen["restCores"];
        std::string each;
        for (const auto& [name, process_mib] : screen["processes"].items())
            each += name + " " + std::to_string(static_cast<int>(process_mib.get<double>() + 0.5)) + "  ";
        std::printf("%-14s %10.0f %8.2f %10.2f %12.3f %10.2f   %s\n", screen["screen"].get<std::string>().c_str(), mib,
                    mib / login_mib, mib / kMemoryTargetMiB, cores, cores / kRestTargetCores, each.c_str());
    }
    const auto drag = bench.measures["dragStepMs"].get<std::vector<double>>();
    const auto bare = bench.measures["bareDragStepMs"].get<std::vector<double>>();
    if (!drag.empty() && !bare.empty())
        std::printf("\nslider drag step to the painted preview: median %.1f ms, max %.1f ms over %zu steps, %d never "
                    "shown (median %.2f x the 33 ms target); steps %s\n"
                    "the same drag on a bare canvas page of the preview's size in this window, in turn with it: median "
                    "%.1f ms, max %.1f ms over %zu steps, %d never shown; the preview's median %.2f x the bare page's\n",
                    median(drag), *std::max_element(drag.begin(), drag.end()), drag.size(),
                    bench.measures["dragStepMsMissed"].get<int>(), median(drag) / kDragTargetMs,
                    bench.measures["dragStepMs"].dump().c_str(), median(bare), *std::max_element(bare.begin(), bare.end()),
                    bare.size(), bench.measures["bareDragStepMsMissed"].get<int>(), median(drag) / median(bare));
    else
        std::printf("\nslider drag: no step shown (%d missed on the preview, %d on the bare page)\n",
                    bench.measures["dragStepMsMissed"].get<int>(), bench.measures["bareDragStepMsMissed"].get<int>());
    const auto page = bench.measures["inputToCanvasMs"].get<std::vector<double>>();
    const auto start = bench.measures["inputToRenderMs"].get<std::vector<double>>();
    if (!page.empty())
        std::printf("of which in the page, from the input event to the canvas's new pixels: median %.1f ms over %zu "
                    "inputs (to the render's start in the workers: median %.1f ms)\n",
                    median(page), page.size(), start.empty() ? 0.0 : median(start));
    const double thumbnail = bench.measures["firstThumbnailMs"];
    std::printf("\nfirst thumbnail after opening the library: %.0f ms (%.2f x the 1 s target)\n", thumbnail,
                thumbnail / kThumbnailTargetMs);
    const auto clicks = bench.measures["clickToTileMs"].get<std::vector<double>>();
    std::printf("click on select to the tile's new state: median %.0f ms, max %.0f ms over %zu clicks (median %.2f x "
                "the 150 ms target)\n",
                median(clicks), *std::max_element(clicks.begin(), clicks.end()), clicks.size(),
                median(clicks) / kClickTargetMs);
    const auto events = bench.measures["events"].get<std::vector<int>>();
    const auto painted = bench.measures["painted"];
    int seen = 0;
    for (const int processed : events)
        if (std::find(painted.begin(), painted.end(), processed) != painted.end()) ++seen;
    std::printf("export of %d photos (result card: %s): %.1f s; %zu progress events, %d of them painted; painted "
                "values %s\n",
                kPreselected + 5, bench.measures["exportResult"].get<std::string>().c_str(),
                bench.measures["exportMs"].get<double>() / 1000, events.size(), seen, painted.dump().c_str());
}

}  // namespace
}  // namespace luia

int main(int argc, char** argv) {
    using namespace luia;
    const fs::path photos = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/luia-bench-photos-24mp");
    std::printf("load average at start: %s\n", load_average().c_str());
    make_photo_cache(photos);

    char pattern[] = "/tmp/luia-screens-XXXXXX";
    const fs::path scratch = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    make_catalogue(photos);
    fs::create_directories(scratch / "exports");

    Bench bench;
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [exports = scratch / "exports"](AppHandle& window, std::string_view command,
                                                              const CommandArguments& arguments) {
        BenchApp app(&window, exports);
        return command_handler(app, command, arguments);
    };
    builder.on_page_loaded = [&bench](WebKitWebView* view) {
        if (std::exchange(bench.view, view)) return;
        run_step(bench);
    };
    const auto failure = run_shell(std::move(builder), generated_context());
    fs::remove_all(scratch);
    if (failure) {
        std::cerr << "the shell failed: " << failure->error << "\n";
        return 1;
    }
    if (!bench.failure.empty()) {
        std::cerr << bench.failure << "\nmeasured so far: " << bench.screens.dump() << " " << bench.measures.dump()
                  << "\n";
        return 1;
    }
    print_report(bench);
    std::printf("load average at end: %s\n", load_average().c_str());
    return 0;
}
