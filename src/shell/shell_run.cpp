/*
 * Starts the application and runs it until the window closes. run_shell sets up GTK and a
 * heap-allocated ShellState from the context and builder. open_main_window then builds the window,
 * the web context with its storage and schemes, the injected scripts and the web view, and loads
 * the app page. Scheme handlers, the message channel and the destroy handler all hold the state by
 * address, so it must outlive the main loop. After gtk_main returns, the handle is closed,
 * commands and thumbnails are wound down and queued main-loop work is drained before the state is
 * freed.
 */
#include "shell/shell_run.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/invoke_key.h"
#include "platform/page_bridge_script.h"
#include "shell/click_tooltips.h"
#include "shell/downloads.h"
#include "shell/glib_handles.h"
#include "shell/message_channel.h"
#include "shell/opener.h"
#include "shell/page_file_dialogs.h"
#include "shell/script_dialogs.h"
#include "shell/shell_state.h"
#include "shell/view_painting.h"
#include "shell/window_schemes.h"

namespace luia {
namespace {

// Joins a scheme name, "://" and SHELL_HOST into the origin string used for URLs, the bridge
// script and the guard.
std::string scheme_origin(std::string_view scheme) { return std::string(scheme) + "://" + std::string(SHELL_HOST); }

void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
    // Injected into the top frame only, before any page script runs, so what the script sets up
    // exists when the page's own code starts.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager keeps its own reference, so this one is dropped at once.
    webkit_user_script_unref(script);
}

WebKitWebContext* make_web_context(ShellState& shell) {
    // The web view's own storage (the page's local storage) lives beside the database.
    const auto data_dir = shell.app->app_data_dir();
    // Without a data directory the manager gets null, not an empty path, for its base data
    // directory.
    const std::string storage = data_dir ? (*data_dir / "webview").string() : std::string();
    // The HTTP cache always goes under the user cache directory, in a folder named by the
    // identifier.
    const std::string cache = (std::filesystem::path(g_get_user_cache_dir()) / shell.context.identifier).string();
    GObjectPtr<WebKitWebsiteDataManager> data(
        webkit_website_data_manager_new("base-data-directory", storage.empty() ? nullptr : storage.c_str(),
                                        "base-cache-directory", cache.c_str(), nullptr));
    // The context refs the data manager, so the GObjectPtr releasing it on return is harmless.
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data.get());
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The scheme handlers get shell by address, so shell must live as long as the context can
    // serve requests.
    register_shell_schemes(context, shell);
    return context;
}

// Returns an error text, or nullopt once the page is loading. run_shell has already checked that
// windows is not empty.
std::optional<std::string> open_main_window(ShellState& shell, const ShellBuilder& builder) {
    const auto& config = shell.context.windows.front();
    // The page is dark: what GTK draws for it, a select's pop-up list and the
    // dialogs, takes the theme's dark variant, which the page can not reach.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return "the window could not be created";
    // Set before the view exists; the destroy handler clears it again.
    shell.window = window;
    gtk_window_set_title(GTK_WINDOW(window), std::string(config.title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
    // Only the minimum size is applied: GDK_HINT_MIN_SIZE tells GTK to ignore the other zeroed
    // fields.
    GdkGeometry limits{};
    limits.min_width = config.min_width;
    limits.min_height = config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    // The pixbuf uses the icon bytes in place with no free function, so default_window_icon must
    // stay alive and hold WINDOW_ICON_SIZE squared RGBA pixels, 4 bytes each per row.
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(shell.context.default_window_icon.data(), GDK_COLORSPACE_RGB,
                                                        TRUE, 8, WINDOW_ICON_SIZE, WINDOW_ICON_SIZE,
                                                        WINDOW_ICON_SIZE * 4, nullptr, nullptr));
    gtk_window_set_icon(GTK_WINDOW(window), icon.get());

    // Must come before make_web_context, which reads the data directory through shell.app. The
    // view is fetched through a lambda because it does not exist yet and is null after destroy.
    shell.app = std::make_unique<WindowAppHandle>(std::string(shell.context.identifier), GTK_WINDOW(window),
                                                  [&shell] { return shell.view; });
    const auto data_dir = shell.app->app_data_dir();
    // Thumbnails go under the data directory, or under the cache folder named by the identifier
    // when there is none.
    shell.thumbnails = std::make_unique<ThumbnailService>(
        (data_dir ? *data_dir : std::filesystem::path(g_get_user_cache_dir()) / shell.context.identifier) /
        "thumbnails");
    GObjectPtr<WebKitWebContext> context(make_web_context(shell));
    save_downloads_where_asked(context.get(), GTK_WINDOW(window));
    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    // The page learns the invoke key and the origins of the bridge and file schemes; no event
    // stream URL is given.
    add_user_script(content.get(), page_bridge_script({
                                       .invoke_key = builder.invoke_key,
                                       .invoke_url = scheme_origin(BRIDGE_SCHEME) + "/",
                                       .file_url = scheme_origin(ASSET_SCHEME) + "/",
                                       .message_handler = std::string(MESSAGE_CHANNEL),
                                       .event_stream_url = std::nullopt,
                                       .page_origin = scheme_origin(APP_SCHEME),
                                   }));
    // Only when the builder asks for opener link clicks.
    if (builder.opener_link_clicks) add_user_script(content.get(), link_click_script());
    add_user_script(content.get(), file_input_script());
    register_message_channel(content.get(), shell);

    // The view refs the context and the content manager, so the local GObjectPtrs may drop theirs
    // when this function returns.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                              "user-content-manager", content.get(), nullptr));
    if (!view) return "the web view could not be created";
    shell.view = WEBKIT_WEB_VIEW(view);
    paint_view_without_compositor(shell.view);
    answer_script_dialogs(shell.view, GTK_WINDOW(window));
    answer_file_inputs(shell.view);
    hide_tooltips_on_click(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    // Clearing view and window makes later callbacks, such as emit_event's view lookup, see no
    // view. gtk_main_quit then hands control back to run_shell.
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto& state = *static_cast<ShellState*>(data);
                         state.view = nullptr;
                         state.window = nullptr;
                         gtk_main_quit();
                     }),
                     &shell);

    if (builder.on_page_loaded) {
        // Copied to the heap for the handler's lifetime; the destroy notify deletes it when the
        // handler is disconnected.
        auto* hook = new std::function<void(WebKitWebView*)>(builder.on_page_loaded);
        g_signal_connect_data(
            view, "load-changed", G_CALLBACK(+[](WebKitWebView* loaded, WebKitLoadEvent event, gpointer data) {
                // Runs on every finished load, reloads included, not only the first.
                if (event == WEBKIT_LOAD_FINISHED) (*static_cast<std::function<void(WebKitWebView*)>*>(data))(loaded);
            }),
            hook, [](gpointer data, GClosure*) { delete static_cast<std::function<void(WebKitWebView*)>*>(data); },
            GConnectFlags(0));
    }

    // The configured URL is taken relative to the app origin, so the page is served by serve_app.
    const std::string url = scheme_origin(APP_SCHEME) + "/" + std::string(config.url);
    webkit_web_view_load_uri(shell.view, url.c_str());
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    // Focus goes to the view so that keyboard input reaches the page at once.
    gtk_widget_grab_focus(view);
    return std::nullopt;
}

}  // namespace

ShellBuilder make_shell_builder() {
    // A fresh invoke key is drawn for each builder.
    return {.invoke_key = draw_invoke_key(), .opener_link_clicks = false, .command_handler = {}, .on_page_loaded = {}};
}

std::optional<ShellFailure> run_shell(ShellBuilder builder, AppContext context) {
    // Nothing else is touched when GTK cannot open a display.
    if (!gtk_init_check(nullptr, nullptr))
        return ShellFailure{ShellFailure::Stage::setup, "cannot open the display (is DISPLAY set?)"};
    if (context.windows.empty()) return ShellFailure{ShellFailure::Stage::setup, "the configuration has no window"};

    // Kept on the heap so its address stays fixed for every callback that holds it; an allocation
    // failure is reported as a run-stage failure.
    std::unique_ptr<ShellState> shell;
    try {
        shell = std::make_unique<ShellState>();
    } catch (const std::exception& error) {
        return ShellFailure{ShellFailure::Stage::run, error.what()};
    }
    shell->context = std::move(context);
    // The bridge accepts only requests from the app origin that carry this launch's invoke key.
    shell->guard = {.invoke_key = builder.invoke_key,
                    .allowed_origins = {scheme_origin(APP_SCHEME)},
                    .permissions = shell->context.permissions};
    shell->command_handler = builder.command_handler;
    shell->plugins.open_url = open_url_with_default_handler;
    shell->plugins.open_path = open_path_with_default_handler;

    if (auto failed = open_main_window(*shell, builder)) return ShellFailure{ShellFailure::Stage::setup, *failed};
    gtk_main();

    // The window is gone: commands already sent still finish (their work is
    // kept); nothing more is answered.
    shell->app->close();
    shell->commands.finish();
    shell->thumbnails->cancel();
    // Answers and events still queued for the main loop refer to the shell: run them now, while it exists.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return std::nullopt;
}

}  // namespace luia
