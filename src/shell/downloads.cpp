#include "shell/downloads.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/unique_fd.h"
#include "shell/glib_handles.h"
#include "shell/native_dialogs.h"

namespace luia {
namespace {

// Where one download goes: WebKit writes temp, which becomes target once the
// whole file is there.
struct DownloadPlace {
    std::filesystem::path target;
    std::filesystem::path temp;
    bool failed = false;
};

// An empty file of a fresh name beside target, so that no other file can take the name.
std::optional<std::filesystem::path> reserve_temp_beside(const std::filesystem::path& target) {
    std::string pattern = (target.parent_path() / ".lu-download-XXXXXX.tmp").string();
    UniqueFd file(::mkstemps(pattern.data(), 4));
    if (!file) return std::nullopt;
    return std::filesystem::path(pattern);
}

// On disk before the name points at it, as every file a user keeps.
void keep_whole(const DownloadPlace& place) {
    UniqueFd file(::open(place.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file || ::fsync(file.get()) != 0 || ::rename(place.temp.c_str(), place.target.c_str()) != 0)
        ::unlink(place.temp.c_str());
}

void write_to(WebKitDownload* download, const std::filesystem::path& target) {
    const auto temp = reserve_temp_beside(target);
    if (!temp) return webkit_download_cancel(download);
    GCharPtr uri(g_filename_to_uri(temp->c_str(), nullptr, nullptr));
    if (!uri) {
        ::unlink(temp->c_str());
        return webkit_download_cancel(download);
    }
    auto* place = new DownloadPlace{.target = target, .temp = *temp};
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer data) {
                         auto& failed = *static_cast<DownloadPlace*>(data);
                         failed.failed = true;
                         ::unlink(failed.temp.c_str());
                     }),
                     place);
    // "finished" comes last, after "failed" too.
    g_signal_connect_data(
        download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
            const auto& done = *static_cast<DownloadPlace*>(data);
            if (!done.failed) keep_whole(done);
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
    g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download,
                                                                  gpointer data) {
                         g_signal_connect(download, "decide-destination", G_CALLBACK(ask_destination), data);
                     }),
                     window);
}

}  // namespace luia
