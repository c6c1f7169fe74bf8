// Culling in the real window at shoot size, as the user sees it: the real
// pointer (XTest) clicks "Selecionar" and "Rejeitar" on the first tile of the
// selection screen over 240 photos of 24 MP, and the screen's pixels are read
// back from the X server until the tile's badge has changed; then the tile's
// "Forca" level: a press on its track, the release that commits it, and a
// drag. The floor is a bare page in a window of the same size with as many
// tiles, whose buttons and level change their own tile at once; both windows
// stand at one place and are raised in turn, so app and floor alternate.
// Run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/bench_window_culling [PHOTO_CACHE]
//
// The photos are made once into PHOTO_CACHE (default /tmp/luia-bench-photos-24mp,
// shared with bench_window_screens) and reused; the catalogue, the thumbnail
// cache and the web view's data are made afresh each run, so the first clicks
// come while the thumbnails are still arriving. With LUIA_BENCH_QUICK=1 set it
// times the clicks alone (under a minute instead of four), to follow one change
// at a time.

#include <stdlib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_stats.h"
#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "input_to_pixels.h"
#include "process_tree.h"
#include "shell/shell_run.h"
#include "shell/view_painting.h"
#include "shoot_photos.h"
#include "support/page_script.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace luia {
namespace {

using luia::bench::median;

constexpr int ARRIVING_CLICKS = 8;
constexpr int CLICK_ROUNDS = 24;
constexpr int LEVEL_ROUNDS = 12;
constexpr auto CLICK_EVERY = 1500ms;
// How long the page scripts and the bare page's load are waited for, for a loaded machine.
constexpr auto PAGE_WAIT = 180s;
// A press on the track at the first level, clear of the thumb at 0 and at the
// committed level, moves it there; the pointer then moves to the second and is
// released: the commit shows five times it, so its pixels change.
constexpr int PRESS_LEVEL = 35;
constexpr int RELEASED_LEVEL = 3;

// Runs fn on the main loop's thread and waits for its result.
template <class Fn>
auto on_main(Fn fn) -> decltype(fn()) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    g_idle_add(
        [](gpointer data) {
            (*static_cast<decltype(&task)>(data))();
            return G_SOURCE_REMOVE;
        },
        &task);
    return result.get();
}

// Runs script as the body of an async function in the view's page and answers
// what it returned, parsed as JSON.
json page(WebKitWebView* view, const std::string& script) {
    std::promise<std::string> answer;
    auto text = answer.get_future();
    on_main([&] {
        webkit_web_view_call_async_javascript_function(
            view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& promise = *static_cast<std::promise<std::string>*>(data);
                GError* error = nullptr;
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
                if (!value) {
                    promise.set_value(std::string("!") + error->message);
                    g_error_free(error);
                    return;
                }
                gchar* out = jsc_value_is_string(value) ? jsc_value_to_string(value) : g_strdup("null");
                promise.set_value(out);
                g_free(out);
                g_object_unref(value);
            },
            &answer);
        return 0;
    });
    const std::string got = text.get();
    if (got.starts_with("!")) throw std::runtime_error("page script failed: " + got.substr(1));
    return json::parse(got);
}

// The page's side of the measures: culling_page/.
std::string page_file(const char* name) { return testing::read_page_script(fs::path(LUIA_CULLING_PAGE) / name); }

std::string script(const std::string& body) {
    return "const LEVEL = " + std::to_string(RELEASED_LEVEL) + ", PRESS_LEVEL = " + std::to_string(PRESS_LEVEL) +
           ", WAIT_MS = " + std::to_string(std::chrono::milliseconds(PAGE_WAIT).count()) + ";\n" +
           testing::page_helpers_script() + page_file("helpers.js") + body;
}

// The bare page: as many tiles of the selection grid's size, each changing
// itself in its own handler.
std::string floor_page() { return page_file("floor.html"); }

struct Figures {
    std::vector<double> ms;
    int missed = 0;
    void add(double value) {
        if (value < 0)
            ++missed;
        else
            ms.push_back(value);
    }
};

double epoch_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bench::ScreenRect rect_of(const json& box, int dx, int dy) {
    return {dx + box["x"].get<int>(), dy + box["y"].get<int>(), box["width"].get<int>(), box["height"].get<int>()};
}

// One window under test: its view, where the view stands on the screen, and
// its first tile's parts.
struct Target {
    WebKitWebView* view = nullptr;
    int dx = 0, dy = 0;
    json parts;

    bench::ScreenRect rect(const char* part) const { return rect_of(parts[part], dx, dy); }
    std::pair<int, int> centre(const char* part) const {
        const auto r = rect(part);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

void locate(Target& target) {
    on_main([&] {
        GtkWidget* view = GTK_WIDGET(target.view);
        GtkWidget* window = gtk_widget_get_toplevel(view);
        int view_x = 0, view_y = 0, origin_x = 0, origin_y = 0;
        gtk_widget_translate_coordinates(view, window, 0, 0, &view_x, &view_y);
        gdk_window_get_origin(gtk_widget_get_window(window), &origin_x, &origin_y);
        target.dx = origin_x + view_x;
        target.dy = origin_y + view_y;
        return 0;
    });
}

void raise(const Target& target) {
    on_main([&] {
        gtk_window_present(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(target.view))));
        return 0;
    });
}

// Every draw of a view: one for each frame the web process hands to the window.
struct Draws {
    std::mutex lock;
    std::vector<double> at;  // epoch ms
};

// CPU of the application's web processes by thread name, in clock ticks.
std::map<std::string, long long> web_ticks(const std::vector<pid_t>& processes) {
    std::map<std::string, long long> ticks;
    for (const pid_t pid : processes)
        for (const auto& [name, value] : bench::thread_cpu_ticks(pid)) ticks[name] += value;
    return ticks;
}

struct Run {
    WebKitWebView* app_view = nullptr;
    Draws app_draws;
    std::map<std::string, long long> click_ticks;  // of the app's web processes over the timed clicks
    bench::ScreenPointer* pointer = nullptr;
    Figures app_clicks, floor_clicks, arriving_clicks;
    std::vector<double> arriving_at;  // epoch ms of each click while the thumbnails arrive
    std::vector<double> click_at;     // epoch ms of each app click after them
    std::vector<double> click_screen_ms;
    Figures app_press, floor_press, app_release, floor_release;
    bench::DragTimes app_drag, floor_drag;
    json app_log;
    std::string failure;
};

// A click of the left button on a tile's button, timed to the badge's first change on screen.
double click(bench::ScreenPointer& pointer, const Target& target, const char* button, double* at = nullptr) {
    const auto [x, y] = target.centre(button);
    pointer.move(x, y);
    pointer.settle(target.rect("tile"));
    const auto before = pointer.read(target.rect("badge"));
    if (at) *at = epoch_ms();
    const auto start = Clock::now();
    pointer.button(true);
    pointer.button(false);
    const double ms = pointer.ms_until_changed(target.rect("badge"), before, start);
    pointer.settle(target.rect("tile"));
    return ms;
}

// A press on the level's track, a move to the released level, and the
// release, each timed to the level's first change on screen.
void press_level(bench::ScreenPointer& pointer, const Target& target, Figures& press, Figures& release) {
    const auto level = target.rect("level");
    const int y = target.centre("range").second;
    pointer.move(target.parts["pressX"].get<int>() + target.dx, y);
    pointer.settle(level);
    auto before = pointer.read(level);
    auto start = Clock::now();
    pointer.button(true);
    press.add(pointer.ms_until_changed(level, before, start));
    pointer.settle(level);
    before = pointer.read(level);
    start = Clock::now();
    pointer.move(target.parts["levelX"].get<int>() + target.dx, y);
    press.add(pointer.ms_until_changed(level, before, start));
    pointer.settle(level);
    before = pointer.read(level);
    start = Clock::now();
    pointer.button(false);
    release.add(pointer.ms_until_changed(level, before, start));
    pointer.settle(target.rect("tile"));
}

bench::DragTimes drag_level(const Target& target) {
    bench::DragPlan plan;
    const auto range = target.rect("range");
    plan.start_x = range.x + range.width / 4;
    plan.start_y = range.y + range.height / 2;
    plan.step_pixels = 4;
    plan.steps_each_way = 10;
    plan.probe = target.rect("level");
    return bench::drag_to_pixels(plan);
}

void count_draws(WebKitWebView* view, Draws& draws) {
    on_main([&] {
        g_signal_connect(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                             auto& draws = *static_cast<Draws*>(data);
                             const std::lock_guard hold(draws.lock);
                             draws.at.push_back(epoch_ms());
                             return FALSE;
                         }),
                         &draws);
        return 0;
    });
}

Target open_floor(const Target& app) {
    Target floor;
    floor.view = on_main([&] {
        GtkWidget* main_window = gtk_widget_get_toplevel(GTK_WIDGET(app.view));
        int width = 0, height = 0, x = 0, y = 0;
        gtk_window_get_size(GTK_WINDOW(main_window), &width, &height);
        gtk_window_get_position(GTK_WINDOW(main_window), &x, &y);
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), width, height);
        gtk_window_move(GTK_WINDOW(window), x, y);
        GtkWidget* view = webkit_web_view_new();
        // The bare page paints as the application's view does.
        paint_view_without_compositor(WEBKIT_WEB_VIEW(view));
        gtk_container_add(GTK_CONTAINER(window), view);
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), floor_page().c_str(), "about:blank");
        gtk_widget_show_all(window);
        return WEBKIT_WEB_VIEW(view);
    });
    // Its own document, not the empty one before it: a script still running in
    // that one when the page comes is dropped with it.
    const auto end = Clock::now() + PAGE_WAIT;
    while (!page(floor.view, "return JSON.stringify(document.querySelectorAll('.tile').length === 240);").get<bool>()) {
        if (Clock::now() > end) throw std::runtime_error("the floor's page did not load");
        std::this_thread::sleep_for(100ms);
    }
    floor.parts = page(floor.view, script(page_file("floor_tile.js")));
    locate(floor);
    return floor;
}

void drive(Run& run) {
    bench::ScreenPointer pointer;
    if (!pointer.failure().empty()) throw std::runtime_error(pointer.failure());
    Target app;
    app.view = run.app_view;
    page(app.view,
         script(page_file("login.js")).insert(0, std::string("const password = \"") + bench::SHOOT_PASSWORD + "\";\n"));
    // Before the floor opens, the web processes are the application's.
    std::vector<pid_t> app_processes;
    for (const pid_t pid : bench::process_tree(getpid()))
        if (bench::process_name(pid).starts_with("WebKitWebProces")) app_processes.push_back(pid);
    count_draws(app.view, run.app_draws);
    // The floor is opened first, so that it waits below the application's window.
    Target floor = open_floor(app);
    raise(app);
    app.parts = page(app.view, script(page_file("selection_tile.js")));
    locate(app);

    // While the thumbnails arrive: the first clicks, as soon as the grid is there.
    for (int i = 0; i < ARRIVING_CLICKS; ++i) {
        double at = 0;
        run.arriving_clicks.add(click(pointer, app, i % 2 ? "reject" : "select", &at));
        run.arriving_at.push_back(at);
    }
    page(app.view, script(page_file("thumbnails_in_sight.js")));

    const auto ticks_before = web_ticks(app_processes);
    auto next = Clock::now();
    for (int i = 0; i < CLICK_ROUNDS; ++i) {
        std::this_thread::sleep_until(next);
        next = Clock::now() + CLICK_EVERY;
        const char* button = i % 2 ? "reject" : "select";
        raise(app);
        double at = 0;
        const double ms = click(pointer, app, button, &at);
        run.app_clicks.add(ms);
        run.click_at.push_back(at);
        run.click_screen_ms.push_back(ms);
        raise(floor);
        run.floor_clicks.add(click(pointer, floor, button));
    }
    for (const auto& [name, value] : web_ticks(app_processes)) {
        const auto before = ticks_before.find(name);
        run.click_ticks[name] = value - (before == ticks_before.end() ? 0 : before->second);
    }
    if (!getenv("LUIA_BENCH_QUICK")) {
        for (int i = 0; i < LEVEL_ROUNDS; ++i) {
            raise(app);
            press_level(pointer, app, run.app_press, run.app_release);
            raise(floor);
            press_level(pointer, floor, run.floor_press, run.floor_release);
        }
        raise(app);
        pointer.settle(app.rect("tile"));
        run.app_drag = drag_level(app);
        raise(floor);
        pointer.settle(floor.rect("tile"));
        run.floor_drag = drag_level(floor);
    }
    run.app_log = page(app.view, "return JSON.stringify(window.__culling);");
    on_main([&] {
        gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(floor.view)));
        return 0;
    });
}

void print_figures(const char* what, const Figures& app, const Figures& floor) {
    const auto max = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    if (floor.ms.empty() && floor.missed == 0) {
        std::printf("%-44s app median %6.1f ms, max %6.1f ms (%zu, %d never shown)\n", what, median(app.ms),
                    max(app.ms), app.ms.size(), app.missed);
        return;
    }
    std::printf(
        "%-44s app median %6.1f ms, max %6.1f ms (%zu, %d never shown) | floor median %6.1f ms, max %6.1f ms "
        "(%zu, %d never shown) | app/floor median %.2f\n",
        what, median(app.ms), max(app.ms), app.ms.size(), app.missed, median(floor.ms), max(floor.ms), floor.ms.size(),
        floor.missed, median(floor.ms) > 0 ? median(app.ms) / median(floor.ms) : 0.0);
}

// Of each click: from the X event to the page's pointerdown, from there to the
// badge's new text, to the next animation frame, and from that frame to the
// screen, split into the time to the window's draw of the frame and that draw
// to the screen; beside it the page thread's rendering work of the frame,
// which paints the view itself and so may end after the window's draw.
void print_page_side(Run& run) {
    const auto downs = run.app_log["downs"].get<std::vector<double>>();
    const auto badges = run.app_log["badges"].get<std::vector<double>>();
    const auto frames = run.app_log["frames"].get<std::vector<double>>();
    const auto frame_work_done = run.app_log["frameWorkDone"].get<std::vector<double>>();
    std::vector<double> draws;
    {
        const std::lock_guard hold(run.app_draws.lock);
        draws = run.app_draws.at;
    }
    const auto first_after = [](const std::vector<double>& times, double at) {
        return std::find_if(times.begin(), times.end(), [&](double t) { return t >= at; });
    };
    std::vector<double> to_down, to_text, to_frame, frame_to_screen, frame_work, frame_to_draw, draw_to_screen;
    for (std::size_t i = 0; i < run.click_at.size(); ++i) {
        const double at = run.click_at[i], shown = at + run.click_screen_ms[i];
        const auto down = first_after(downs, at);
        const auto text = first_after(badges, at);
        if (down == downs.end() || text == badges.end() || *text > shown + 1000) continue;
        to_down.push_back(*down - at);
        to_text.push_back(*text - *down);
        const auto frame = first_after(frames, *text);
        if (frame == frames.end()) continue;
        to_frame.push_back(*frame - *text);
        frame_to_screen.push_back(shown - *frame);
        const auto done = first_after(frame_work_done, *frame);
        if (done != frame_work_done.end()) frame_work.push_back(*done - *frame);
        const auto draw = first_after(draws, *frame);
        if (draw == draws.end() || *draw > shown) continue;
        frame_to_draw.push_back(*draw - *frame);
        draw_to_screen.push_back(shown - *draw);
    }
    std::printf(
        "of each app click: X event to the page's pointerdown median %.1f ms; pointerdown to the badge's new "
        "text median %.1f ms; to the next animation frame median %.1f ms; from there to the screen median "
        "%.1f ms: to the window's draw %.1f ms, the draw to the screen %.1f ms (the page thread's rendering work "
        "of that frame %.1f ms)\n",
        median(to_down), median(to_text), median(to_frame), median(frame_to_screen), median(frame_to_draw),
        median(draw_to_screen), median(frame_work));
    const auto thumbnails = run.app_log["thumbnails"].get<std::vector<double>>();
    int during = 0;
    for (std::size_t i = 0; i < run.arriving_at.size(); ++i)
        if (std::any_of(thumbnails.begin(), thumbnails.end(), [&](double t) { return t >= run.arriving_at[i]; }))
            ++during;
    std::printf(
        "the first %zu clicks came with %d of them before the last thumbnail in sight arrived (%zu thumbnails "
        "loaded in all)\n",
        run.arriving_at.size(), during, thumbnails.size());
}

// Frames the window drew within a second of each timed click, and the CPU
// of the application's web processes per click, by thread.
void print_click_cost(Run& run) {
    std::vector<double> frames;
    {
        const std::lock_guard hold(run.app_draws.lock);
        for (const double at : run.click_at)
            frames.push_back(double(std::count_if(run.app_draws.at.begin(), run.app_draws.at.end(),
                                                  [&](double t) { return t >= at && t < at + 1000; })));
    }
    const double max_frames = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    std::printf("frames drawn within 1 s of each app click: median %.0f, max %.0f\n", median(frames), max_frames);
    const double per_click = 1000.0 / double(bench::ticks_per_second()) / double(CLICK_ROUNDS);
    long long total = 0;
    std::vector<std::pair<long long, std::string>> by_thread;
    for (const auto& [name, ticks] : run.click_ticks) {
        total += ticks;
        if (ticks > 0) by_thread.emplace_back(ticks, name);
    }
    std::sort(by_thread.rbegin(), by_thread.rend());
    std::printf("app web process CPU per click (with its share of the floor's turn): %.0f ms;",
                double(total) * per_click);
    for (std::size_t i = 0; i < by_thread.size() && i < 6; ++i)
        std::printf(" %s %.0f", by_thread[i].second.c_str(), double(by_thread[i].first) * per_click);
    std::printf("\n");
}

void print_drag(const char* what, const bench::DragTimes& app, const bench::DragTimes& floor) {
    print_figures(what, Figures{app.step_ms, app.missed}, Figures{floor.step_ms, floor.missed});
}

}  // namespace
}  // namespace luia

int main(int argc, char** argv) {
    using namespace luia;
    const fs::path photos = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/luia-bench-photos-24mp");
    std::printf("load average at start: %s\n", bench::load_averages().c_str());
    bench::make_shoot_photos(photos);

    const fs::path scratch = bench::make_scratch_home("luia-culling");
    bench::make_shoot_catalogue(photos);

    Run run;
    std::thread driver;
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    builder.on_page_loaded = [&](WebKitWebView* view) {
        if (std::exchange(run.app_view, view)) return;
        driver = std::thread([&run] {
            try {
                drive(run);
            } catch (const std::exception& error) {
                run.failure = error.what();
            }
            on_main([&] {
                gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(run.app_view)));
                return 0;
            });
        });
    };
    const auto failure = run_shell(std::move(builder), generated_context());
    if (driver.joinable()) driver.join();
    fs::remove_all(scratch);
    if (failure) {
        std::cerr << "the shell failed: " << failure->error << "\n";
        return 1;
    }
    if (!run.failure.empty()) {
        std::cerr << run.failure << "\n";
        return 1;
    }
    std::printf("\n%d photos of 24 MP; app = the selection screen, floor = a bare page of 240 tiles\n",
                bench::SHOOT_PHOTO_COUNT);
    print_figures("click to the badge, thumbnails arriving:", run.arriving_clicks, Figures{});
    print_figures("click to the badge (select/reject in turn):", run.app_clicks, run.floor_clicks);
    print_page_side(run);
    print_click_cost(run);
    print_figures("level press, then move, to its pixels:", run.app_press, run.floor_press);
    print_figures("level release to the committed level:", run.app_release, run.floor_release);
    print_drag("level drag step to its pixels:", run.app_drag, run.floor_drag);
    std::printf("load average at end: %s\n", bench::load_averages().c_str());
    return 0;
}
