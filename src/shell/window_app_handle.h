#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "model/app_handle.h"

namespace luia {

// The application handle of the window: the path service, the native dialogs
// (shown on the main thread while the command thread waits) and events
// (posted to the main thread, delivered without waiting).
class WindowAppHandle : public AppHandle {
  public:
    WindowAppHandle(std::string identifier, GtkWindow* parent, std::function<WebKitWebView*()> view)
        : identifier_(std::move(identifier)), parent_(parent), view_(std::move(view)) {}

    Outcome<std::filesystem::path> app_data_dir() const override;
    std::optional<std::filesystem::path> pick_folder(std::string_view title) override;
    std::optional<std::vector<std::filesystem::path>> pick_files(std::string_view title,
                                                                 const FileFilter& filter) override;
    void emit_event(std::string_view event, std::string payload_json) override;

    // After the window is gone dialogs answer "cancelled" at once.
    void close();

  private:
    std::optional<std::vector<std::filesystem::path>> run_dialog(std::string_view title, GtkFileChooserAction action,
                                                                 const FileFilter* filter);

    struct DialogWait {
        bool done = false;
        std::optional<std::vector<std::filesystem::path>> answer;
    };
    void complete(const std::shared_ptr<DialogWait>& wait, std::optional<std::vector<std::filesystem::path>> answer);

    std::string identifier_;
    GtkWindow* parent_;
    std::function<WebKitWebView*()> view_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool closed_ = false;
    std::shared_ptr<DialogWait> waiting_;
};

}  // namespace luia
