/*
 * Hands a URL or a local path to the desktop's default application through GIO, turning a path
 * into a file URI first. A failure comes back as a Status naming what was being opened, with
 * GLib's message.
 */
#include "shell/opener.h"

#include <gio/gio.h>

#include "shell/glib_handles.h"

namespace luia {
namespace {

Status launch_default_handler(const char* uri, const std::string& shown) {
    GError* raw = nullptr;
    if (g_app_info_launch_default_for_uri(uri, nullptr, &raw)) return {};
    GErrorPtr error(raw);
    // A launch failure with no GError still gives a message, through error_text's fallback.
    return fail("Failed to open " + shown + ": " + error_text(error.get()));
}

}  // namespace

Status open_url_with_default_handler(const std::string& url) { return launch_default_handler(url.c_str(), url); }

Status open_path_with_default_handler(const std::filesystem::path& path) {
    GError* raw = nullptr;
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
    if (!uri) {
        GErrorPtr error(raw);
        return fail("Failed to open " + path.string() + ": " + error_text(error.get()));
    }
    return launch_default_handler(uri.get(), path.string());
}

}  // namespace luia
