// Bridge round trip in the real web view: 1,000 sequential calls from the
// page, timed in the page, for a command that does nothing and for
// list_accounts (which opens the database). Needs a display.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/shell_run.h"

namespace {

// Runs in the page as the body of an async function; key is not declared in it but arrives as an
// argument from the dictionary built in on_page_loaded. Of the 1,000 sorted times, index 500 is
// the median, 950 the 95th percentile and 999 the largest. The result comes back as one JSON
// string.
constexpr const char* LOOP = R"js(
const bridge = window.__LUIA_BRIDGE__;
const report = {};
// bench_noop runs on the command thread; plugin:event|unlisten is answered on
// the main thread at once, so it shows the web view's own share.
const args = { bench_noop: {}, list_accounts: {}, "plugin:event|unlisten": { event: "x", eventId: 1 } };
for (const command of Object.keys(args)) {
  // The page's clock is coarse (whole milliseconds here), so the mean over
  // all calls says more than the median of single calls.
  const times = [];
  const begin = performance.now();
  for (let i = 0; i < 1000; i++) {
    const start = performance.now();
    await bridge.invoke(command, args[command]);
    times.push(performance.now() - start);
  }
  const mean = (performance.now() - begin) / 1000;
  times.sort((a, b) => a - b);
  report[command] = { mean: mean, median: times[500], p95: times[950], max: times[999] };
}
// The fallback channel, for comparison: the same call as a script message.
const channel = window.webkit.messageHandlers.luia;
const begin = performance.now();
for (let i = 0; i < 1000; i++) await channel.postMessage({ command: "bench_noop", key: key, body: "{}", bytes: null });
report.bench_noop_through_messages = { mean: (performance.now() - begin) / 1000 };
return JSON.stringify(report);
)js";

}  // namespace

int main() {
    char pattern[] = "/tmp/luia-bench-XXXXXX";
    const std::filesystem::path data = mkdtemp(pattern);
    // The third argument 1 overwrites any XDG_DATA_HOME already set, so the run points at the
    // fresh folder that is removed after run_shell returns.
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    luia::ShellBuilder builder = luia::make_shell_builder();
    // bench_noop is answered at once with true and the JSON text null, calling nothing else; every
    // other command goes to the normal handler.
    builder.command_handler = [](luia::AppHandle& app, std::string_view command, const luia::CommandArguments& args) {
        if (command == "bench_noop") return std::optional<luia::CommandAnswer>(luia::CommandAnswer{true, "null"});
        return luia::command_handler(app, command, args);
    };
    std::string report;
    bool started = false;
    // Copied now because builder is moved into run_shell below, after which its invoke_key can no
    // longer be read through builder.
    const std::string key = builder.invoke_key;
    builder.on_page_loaded = [&](WebKitWebView* view) {
        // std::exchange sets started and returns its old value, so only the first page load starts
        // the loop.
        if (std::exchange(started, true)) return;
        GVariantBuilder values;
        g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&values, "{sv}", "key", g_variant_new_string(key.c_str()));
        // Length -1 means LOOP ends at its null byte. The callback is a lambda without captures,
        // turned into a plain function pointer by the unary +, so it reaches report only through
        // the user data pointer passed last.
        webkit_web_view_call_async_javascript_function(
            view, LOOP, -1, g_variant_builder_end(&values), nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer out) {
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                // A null value means the script failed; report then stays empty and main reports
                // that the benchmark did not run.
                if (value) {
                    gchar* text = jsc_value_to_string(value);
                    *static_cast<std::string*>(out) = text;
                    g_free(text);
                    g_object_unref(value);
                }
                // The window is destroyed whether or not a value came back.
                gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(source)));
            },
            &report);
    };
    const auto failure = luia::run_shell(std::move(builder), luia::generated_context());
    std::filesystem::remove_all(data);
    if (failure || report.empty()) {
        std::fprintf(stderr, "the benchmark did not run%s%s\n", failure ? ": " : "",
                     failure ? failure->error.c_str() : "");
        return 1;
    }
    std::printf("bridge round trip, 1000 sequential calls (ms): %s\n", report.c_str());
    return 0;
}
