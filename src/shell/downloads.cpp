#include "shell/downloads.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/replace_file.h"
#include "files/unique_fd.h"
#include "model/outcome.h"
#include "shell/dialog_buttons.h"
#include "shell/glib_handles.h"
#include "shell/native_dialogs.h"

namespace luia {
namespace {

// ".lu-download-XXXXXX.tmp", the X's mkstemps' letters and digits.
constexpr std::string_view TEMP_PREFIX = ".lu-download-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::size_t TEMP_RANDOM = 6;

constexpr const char* SAVE_FAILED = "Nao consegui salvar o arquivo \"%s\": %s";

bool is_download_temp_name(std::string_view name) {
    if (name.size() != TEMP_PREFIX.size() + TEMP_RANDOM + TEMP_SUFFIX.size() || !name.starts_with(TEMP_PREFIX) ||
        !name.ends_with(TEMP_SUFFIX))
        return false;
    const std::string_view random = name.substr(TEMP_PREFIX.size(), TEMP_RANDOM);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Where one download goes: WebKit writes temp, which becomes target once the
// whole file is there. The lock on temp, held until then, keeps another
// download's clean-up from taking it. WebKit writes a file of its own at the
// name (it removes the reserved one first), which is locked once it is there.
struct DownloadPlace {
    std::filesystem::path target;
    std::filesystem::path temp;
    std::optional<UniqueFd> lock;
    bool failed = false;
    std::string reason;  // why it failed; empty when the user cancelled it
};

struct ReservedTemp {
    std::filesystem::path path;
    UniqueFd lock;
};

// An empty file of a fresh name beside target, so that no other file can
// take the name, locked; errno set when there is none.
std::optional<ReservedTemp> reserve_temp_beside(const std::filesystem::path& target) {
    std::string pattern =
        (target.parent_path() / (std::string(TEMP_PREFIX) + "XXXXXX" + std::string(TEMP_SUFFIX))).string();
    UniqueFd file(::mkstemps(pattern.data(), static_cast<int>(TEMP_SUFFIX.size())));
    if (!file) return std::nullopt;
    // Should a clean-up take it before the lock, WebKit makes the file anew all the same.
    lock_named_file(pattern, file.get());
    return ReservedTemp{std::filesystem::path(pattern), std::move(file)};
}

// WebKit's own file at the reserved name, locked while it writes; none when
// a clean-up took it first (then the download cannot be kept).
UniqueFd lock_written_temp(const std::filesystem::path& temp) {
    UniqueFd file(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file || !lock_named_file(temp, file.get())) return UniqueFd();
    return file;
}

// On disk before the name points at it, as every file a user keeps; the
// temporary file goes on failure. The reason, when it fails.
std::optional<std::string> keep_whole(const DownloadPlace& place) {
    UniqueFd file(::open(place.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file && ::fsync(file.get()) == 0 && ::rename(place.temp.c_str(), place.target.c_str()) == 0)
        return std::nullopt;
    const int error = errno;
    ::unlink(place.temp.c_str());
    return errno_text(error);
}

// WebKit says only that the load was cancelled when it cannot write the file
// (it removes it then). A full disk is the usual cause, named when the
// folder has no room left for the whole file; the lock still holds the
// removed part, so its room is not free yet.
std::string failure_reason(WebKitDownload* download, const GError* error, const std::filesystem::path& folder) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const std::uint64_t length = response ? webkit_uri_response_get_content_length(response) : 0;
    struct statvfs space{};
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
        ::statvfs(folder.c_str(), &space) == 0 && std::uint64_t{space.f_bavail} * space.f_frsize < length)
        return errno_text(ENOSPC);
    return error_text(error);
}

// A message over the download's window with the file's name and the reason;
// nothing when the window is gone.
void tell_failure(WebKitDownload* download, const std::filesystem::path& target, const std::string& reason) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    GtkWidget* window = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    if (!window || !GTK_IS_WINDOW(window)) return;
    GCharPtr name(g_filename_display_basename(target.c_str()));
    GtkWidget* message =
        gtk_message_dialog_new(GTK_WINDOW(window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, SAVE_FAILED, name.get(), reason.c_str());
    gtk_dialog_add_button(GTK_DIALOG(message), OK_LABEL, GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(GTK_WINDOW(window)));
    g_signal_connect_swapped(message, "response", G_CALLBACK(gtk_widget_destroy), message);
    gtk_widget_show(message);
}

void write_to(WebKitDownload* download, const std::filesystem::path& target) {
    // Left by a download that was killed: no live download holds them.
    remove_unheld_temps(target.parent_path(), is_download_temp_name);
    auto temp = reserve_temp_beside(target);
    if (!temp) {
        tell_failure(download, target, errno_text(errno));
        return webkit_download_cancel(download);
    }
    GError* raw_error = nullptr;
    GCharPtr uri(g_filename_to_uri(temp->path.c_str(), nullptr, &raw_error));
    GErrorPtr error(raw_error);
    if (!uri) {
        ::unlink(temp->path.c_str());
        tell_failure(download, target, error_text(error.get()));
        return webkit_download_cancel(download);
    }
    auto* place = new DownloadPlace{.target = target, .temp = temp->path, .lock = std::move(temp->lock)};
    g_signal_connect(download, "created-destination", G_CALLBACK(+[](WebKitDownload*, gchar*, gpointer data) {
                         auto& place = *static_cast<DownloadPlace*>(data);
                         place.lock.reset();
                         place.lock.emplace(lock_written_temp(place.temp));
                     }),
                     place);
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* failed, GError* error, gpointer data) {
                         auto& place = *static_cast<DownloadPlace*>(data);
                         place.failed = true;
                         if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
                             place.reason = failure_reason(failed, error, place.target.parent_path());
                         ::unlink(place.temp.c_str());
                     }),
                     place);
    // "finished" comes last, after "failed" too.
    g_signal_connect_data(
        download, "finished", G_CALLBACK(+[](WebKitDownload* finished, gpointer data) {
            auto& done = *static_cast<DownloadPlace*>(data);
            if (!done.failed) done.reason = keep_whole(done).value_or("");
            done.lock.reset();
            if (!done.reason.empty()) tell_failure(finished, done.target, done.reason);
        }),
        place, [](gpointer data, GClosure*) { delete static_cast<DownloadPlace*>(data); }, GConnectFlags(0));
    // The reserved name is WebKit's to write over.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
}

gboolean ask_destination(WebKitDownload* download, gchar* suggested_name, gpointer window) {
    g_object_ref(download);
    show_save_dialog(GTK_WINDOW(window), suggested_name ? suggested_name : "",
                     [download](std::optional<std::filesystem::path> chosen) {
                         if (chosen)
                             write_to(download, *chosen);
                         else
                             webkit_download_cancel(download);
                         g_object_unref(download);
                     });
    return TRUE;  // the download waits for the user's answer
}

}  // namespace

void save_downloads_where_asked(WebKitWebContext* context, GtkWindow* window) {
    g_signal_connect(context, "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
                         g_signal_connect(download, "decide-destination", G_CALLBACK(ask_destination), data);
                     }),
                     window);
}

}  // namespace luia
