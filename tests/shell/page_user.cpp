/*
 * Plays the user of a page shown in a WebKitWebView. Once watch is called, a 100 ms timer takes
 * the clicks and typing the page queued in window.__userSteps and performs them with xdotool, and
 * answers each newly shown file chooser with the next scripted path or with Escape, recording what
 * the dialog showed. Each xdotool command runs on its own thread; seen joins them before handing
 * over the records, and the destructor removes the timers and weak pointer before joining too. A
 * second timer closes the window if it is still open after 150 seconds.
 */
#include "page_user.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <utility>

#include "shell/glib_handles.h"
#include "shown_buttons.h"
#include "support/window_search.h"

// Last, since Xlib defines macros (None, Bool, Status) that the headers above use as names.
#include <gdk/gdkx.h>
#undef None
#undef Bool
#undef Status

namespace luia::testing {
namespace {

constexpr const char* TAKE_STEPS = "JSON.stringify((window.__userSteps ?? []).splice(0))";
// Run after each dialog answer, so the page can count answered dialogs.
constexpr const char* COUNT_ANSWER = "window.__dialogsAnswered = (window.__dialogsAnswered ?? 0) + 1;";

// X id of the widget's window; the widget must be realized on an X11 display.
unsigned long xid_of(GtkWidget* widget) { return gdk_x11_window_get_xid(gtk_widget_get_window(widget)); }

}  // namespace

// The i-th answer goes to the i-th dialog seen; an empty answer, or none at that index, cancels
// the dialog.
PageUser::PageUser(std::vector<std::optional<std::string>> answers) : answers_(std::move(answers)) {}

PageUser::~PageUser() {
    // Removing the weak pointer keeps a view that outlives this object from writing into freed
    // memory.
    if (view_) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    // Removing the timers keeps their callbacks from reaching a destroyed object.
    for (const guint source : {look_source_, give_up_source_})
        if (source) g_source_remove(source);
    for (auto& key : keys_)
        if (key.joinable()) key.join();
}

const std::vector<SeenFileDialog>& PageUser::seen() {
    // Joining first ensures every answer command has ended; the joined threads stay in keys_.
    for (auto& key : keys_)
        if (key.joinable()) key.join();
    return seen_;
}

void PageUser::run(std::string command, bool counted) {
    keys_.emplace_back([this, command = std::move(command), counted] {
        // A failing command is reported as a test failure, and the count below still runs.
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        if (!counted) return;
        // A counted answer bumps the page counter on the main loop, and only while the view still
        // exists.
        run_on_main_loop([this] {
            if (view_)
                webkit_web_view_evaluate_javascript(view_, COUNT_ANSWER, -1, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr);
        });
    });
}

void PageUser::watch(WebKitWebView* view) {
    // While a view is watched, further calls are ignored.
    if (view_) return;
    view_ = view;
    // Cleared when the view goes, which ends the watching.
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    look_source_ = g_timeout_add(100, look, this);
    // Should the page or a dialog never answer, close the window instead of hanging.
    give_up_source_ = g_timeout_add_seconds(
        150,
        +[](gpointer data) {
            auto& user = *static_cast<PageUser*>(data);
            // Zeroed first so neither look nor the destructor removes a source that is already
            // gone.
            user.give_up_source_ = 0;
            if (user.view_) gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(user.view_)));
            return gboolean(G_SOURCE_REMOVE);
        },
        this);
}

gboolean PageUser::look(gpointer data) {
    auto& user = *static_cast<PageUser*>(data);
    // The weak pointer has cleared the view, so both timers stop.
    if (!user.view_) {
        user.look_source_ = 0;
        if (user.give_up_source_) g_source_remove(std::exchange(user.give_up_source_, 0));
        return G_SOURCE_REMOVE;
    }
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(user.view_));

    // Evaluation is asynchronous: the steps are performed in the callback on a later main-loop
    // turn.
    webkit_web_view_evaluate_javascript(
        user.view_, TAKE_STEPS, -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto& user = *static_cast<PageUser*>(data);
            GObjectPtr<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            // A failed evaluation or a non-string result skips this turn.
            if (!value || !jsc_value_is_string(value.get())) return;
            const auto steps = nlohmann::json::parse(GCharPtr(jsc_value_to_string(value.get())).get());
            GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(source));
            for (const auto& step : steps) {
                int x = 0, y = 0;
                // Steps give coordinates within the view; xdotool's --window needs them relative
                // to the top-level window.
                gtk_widget_translate_coordinates(GTK_WIDGET(source), window, step["x"].get<int>(), step["y"].get<int>(),
                                                 &x, &y);
                std::string command = "xdotool mousemove --window " + std::to_string(xid_of(window)) + " " +
                                      std::to_string(x) + " " + std::to_string(y) + " click 1";
                const std::string typed = step.value("type", "");
                // Optional text is typed 0.3 seconds after the click.
                if (!typed.empty()) command += " sleep 0.3 type --delay 150 " + shell_quoted(typed);
                user.run(command, false);
            }
        },
        &user);

    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!GTK_IS_FILE_CHOOSER_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
        // The "answered" mark keeps a dialog that stays mapped across polls from being answered
        // twice.
        if (g_object_get_data(G_OBJECT(widget), "answered")) continue;
        g_object_set_data(G_OBJECT(widget), "answered", widget);
        SeenFileDialog seen;
        seen.title = gtk_window_get_title(GTK_WINDOW(widget));
        seen.buttons = shown_buttons(GTK_DIALOG(widget));
        GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(widget));
        if (filter && gtk_file_filter_get_name(filter)) seen.filter = gtk_file_filter_get_name(filter);
        seen.several = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(widget));
        // The dialog counts as over the window only when it is both transient for the page's
        // top-level and modal.
        seen.over_the_window = gtk_window_get_transient_for(GTK_WINDOW(widget)) == GTK_WINDOW(window) &&
                               gtk_window_get_modal(GTK_WINDOW(widget));
        const std::size_t index = user.seen_.size();
        user.seen_.push_back(std::move(seen));
        const auto answer = index < user.answers_.size() ? user.answers_[index] : std::nullopt;
        // --sync waits until the dialog has focus before any keys are sent.
        std::string command = "xdotool windowfocus --sync " + std::to_string(xid_of(widget)) + " sleep 0.5 ";
        // xdotool's type takes every argument after it as text.
        command += answer ? "key ctrl+l sleep 0.3 type --delay 40 " + shell_quoted(*answer) +
                                " && sleep 0.5 && xdotool key Return"
                          : std::string("key Escape");
        user.run(command, true);
        // At most one dialog is answered per poll; any other waits for the next one.
        break;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

}  // namespace luia::testing
