/*
 * Moves the page through its steps on the GTK main loop, each stage a callback that schedules the
 * next and all sharing the one ScreenWalk. run_step calls the step's script asynchronously;
 * step_done either merges its answer into measures or starts a drag thread, whose result drag_done
 * takes back on the main loop. step_finished then advances at once, or waits SETTLE_SECONDS before
 * rest_begins and REST_SECONDS more before rest_over records the screen and advances. walk.at
 * names the current step throughout, and every callback holds the walk's address, so it must
 * outlive the window.
 */
#include "screen_walk.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "process_tree.h"

namespace luia::bench {
namespace {

using nlohmann::json;

constexpr int REST_SECONDS = 10;
// A screen counts as at rest this long after its step ended, once the work the
// step started (queries, thumbnails in sight, the export's history) is over.
constexpr int SETTLE_SECONDS = 5;
// LUIA_BENCH_QUICK=1 cuts both to follow the drag one change at a time; the
// memory and rest figures of such a run are not the screens' own.
int seconds_or_quick(int seconds, int quick) { return getenv("LUIA_BENCH_QUICK") ? quick : seconds; }

void run_step(ScreenWalk& walk);

void finish(ScreenWalk& walk) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(walk.view))); }

// WebKitWebProcess as "web", WebKitNetworkProcess as "network" (the names come cut to 15 characters).
std::string short_name(std::string name) {
    if (name.starts_with("WebKitWeb")) return "web";
    if (name.starts_with("WebKitNet")) return "network";
    return name;
}

// The window's pixels as the X server holds them.
void save_screenshot(const ScreenWalk& walk) {
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(walk.view)));
    GdkPixbuf* pixels =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    if (!pixels) return;
    char name[16];
    // Two digits of the step index, so step 3 gives "03-" and the files sort in step order.
    std::snprintf(name, sizeof name, "%02zu-", walk.at);
    const std::string path = walk.screenshots + "/" + name + walk.steps[walk.at].screen + ".png";
    gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixels);
}

gboolean rest_over(gpointer data) {
    auto& walk = *static_cast<ScreenWalk*>(data);
    if (!walk.screenshots.empty()) save_screenshot(walk);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - walk.rest_start).count();
    // CPU ticks over the rest turned into cores: 50 ticks at 100 per second over 10 seconds gives
    // 0.05.
    const double cores = static_cast<double>(tree_cpu_ticks(getpid()) - walk.rest_ticks) / ticks_per_second() / seconds;
    json processes = json::object();
    for (const pid_t pid : process_tree(getpid()))
        processes[pid == getpid() ? std::string("window") : short_name(process_name(pid))] = rss_kib(pid) / 1024.0;
    walk.screens.push_back({{"screen", walk.steps[walk.at].screen},
                            {"rssMiB", tree_rss_kib(getpid()) / 1024.0},
                            {"processes", processes},
                            {"restCores", cores}});
    // Advances only after the record, which still reads steps[at].
    ++walk.at;
    run_step(walk);
    return G_SOURCE_REMOVE;
}

gboolean rest_begins(gpointer data) {
    auto& walk = *static_cast<ScreenWalk*>(data);
    walk.rest_start = std::chrono::steady_clock::now();
    walk.rest_ticks = tree_cpu_ticks(getpid());
    g_timeout_add_seconds(seconds_or_quick(REST_SECONDS, 1), rest_over, &walk);
    return G_SOURCE_REMOVE;
}

// The step's work is over: its screen rests, or the next step runs.
void step_finished(ScreenWalk& walk) {
    // A step without a screen name goes straight to the next one, with no settle or rest.
    if (*walk.steps[walk.at].screen == '\0') {
        ++walk.at;
        run_step(walk);
        return;
    }
    g_timeout_add_seconds(seconds_or_quick(SETTLE_SECONDS, 2), rest_begins, &walk);
}

gboolean drag_done(gpointer data) {
    auto& walk = *static_cast<ScreenWalk*>(data);
    // drag_done is posted by the thread as its last act, so this join returns promptly; drag_times
    // is read only after it.
    walk.drag.join();
    if (!walk.drag_times.failure.empty()) {
        walk.failure = "the drag failed: " + walk.drag_times.failure;
        finish(walk);
        return G_SOURCE_REMOVE;
    }
    const std::string name = walk.steps[walk.at].drags;
    json& steps = walk.measures[name];
    if (steps.is_null()) steps = json::array();
    for (const double ms : walk.drag_times.step_ms) steps.push_back(ms);
    json& missed = walk.measures[name + "Missed"];
    // Drags under one name accumulate: their times append and their misses add, e.g. 1 then 2
    // missed gives 3.
    missed = missed.is_null() ? walk.drag_times.missed : missed.get<int>() + walk.drag_times.missed;
    step_finished(walk);
    return G_SOURCE_REMOVE;
}

// Page coordinates (device pixels of the view) to the screen's.
void start_drag(ScreenWalk& walk, const json& where) {
    GtkWidget* view = GTK_WIDGET(walk.view);
    GtkWidget* window = gtk_widget_get_toplevel(view);
    int view_x = 0, view_y = 0, origin_x = 0, origin_y = 0;
    gtk_widget_translate_coordinates(view, window, 0, 0, &view_x, &view_y);
    gdk_window_get_origin(gtk_widget_get_window(window), &origin_x, &origin_y);
    // The view's top-left corner on the screen: its offset in the window plus the window's origin,
    // added to every page coordinate.
    const int dx = origin_x + view_x, dy = origin_y + view_y;
    DragPlan plan;
    plan.start_x = dx + where["startX"].get<int>();
    plan.start_y = dy + where["startY"].get<int>();
    const json& probe = where["probe"];
    plan.probe = {dx + probe["x"].get<int>(), dy + probe["y"].get<int>(), probe["width"], probe["height"]};
    // plan is copied into the thread; walk is shared, but its drag_times is written only here and
    // read only after the join.
    walk.drag = std::thread([&walk, plan] {
        walk.drag_times = drag_to_pixels(plan);
        g_idle_add(drag_done, &walk);
    });
}

void step_done(GObject* source, GAsyncResult* result, gpointer data) {
    auto& walk = *static_cast<ScreenWalk*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    // On failure no measure of the step is kept and the window closes with walk.failure set.
    if (!value) {
        walk.failure = std::string(walk.steps[walk.at].screen) + " step failed: " + error->message;
        g_error_free(error);
        finish(walk);
        return;
    }
    gchar* text = jsc_value_to_string(value);
    const json answer = json::parse(text);
    g_free(text);
    g_object_unref(value);
    // A drag step keeps none of its answer but the drag position; it finishes in drag_done
    // instead.
    if (walk.steps[walk.at].drags) return start_drag(walk, answer["drag"]);
    // A list that a step gives again (each drag's page times) grows.
    for (const auto& [key, item] : answer.items()) {
        json& kept = walk.measures[key];
        // Arrays append to what earlier steps gave; any other value replaces the kept one.
        if (kept.is_array() && item.is_array())
            kept.insert(kept.end(), item.begin(), item.end());
        else
            kept = item;
    }
    step_finished(walk);
}

void run_step(ScreenWalk& walk) {
    // Reached after the last step, since each step ends by raising at before calling here.
    if (walk.at == walk.steps.size()) {
        finish(walk);
        return;
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    // The script runs as an async function body that sees the password as its argument "password".
    g_variant_builder_add(&arguments, "{sv}", "password", g_variant_new_string(walk.password.c_str()));
    webkit_web_view_call_async_javascript_function(walk.view, walk.steps[walk.at].script.c_str(), -1,
                                                   g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                   step_done, &walk);
}

}  // namespace

void walk_screens(ScreenWalk& walk, WebKitWebView* view) {
    walk.view = view;
    run_step(walk);
}

}  // namespace luia::bench
