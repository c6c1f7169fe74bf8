/*
 * Serves the app handle from the GTK window. A command thread asks for a dialog, which is shown on
 * the main loop, and the thread blocks on answered_ until an answer or close arrives. mutex_
 * guards closed_, waiting_ and each DialogWait. Answers land only in complete, and only the first
 * one for a wait counts.
 */
#include "shell/window_app_handle.h"

#include "platform/page_bridge_script.h"
#include "platform/path_service.h"
#include "shell/glib_handles.h"
#include "shell/native_dialogs.h"

namespace luia {

Outcome<std::filesystem::path> WindowAppHandle::app_data_dir() const { return application_data_dir(identifier_); }

std::optional<std::filesystem::path> WindowAppHandle::pick_folder(std::string_view title) {
    auto chosen = run_dialog(title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr);
    // Cancelled or empty gives nullopt; otherwise the first chosen path.
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen->front();
}

std::optional<std::vector<std::filesystem::path>> WindowAppHandle::pick_files(std::string_view title,
                                                                              const FileFilter& filter) {
    auto chosen = run_dialog(title, GTK_FILE_CHOOSER_ACTION_OPEN, &filter);
    // An empty selection is reported as cancelled, like a closed dialog.
    if (chosen && chosen->empty()) return std::nullopt;
    return chosen;
}

void WindowAppHandle::complete(const std::shared_ptr<DialogWait>& wait,
                               std::optional<std::vector<std::filesystem::path>> answer) {
    {
        std::lock_guard lock(mutex_);
        // A later answer is dropped, whether from close or from a dialog answering after close.
        if (wait->done) return;
        wait->done = true;
        wait->answer = std::move(answer);
    }
    answered_.notify_all();
}

std::optional<std::vector<std::filesystem::path>> WindowAppHandle::run_dialog(std::string_view title,
                                                                              GtkFileChooserAction action,
                                                                              const FileFilter* filter) {
    auto wait = std::make_shared<DialogWait>();
    {
        std::lock_guard lock(mutex_);
        // After close, no dialog is shown and the answer is "cancelled" at once.
        if (closed_) return std::nullopt;
        waiting_ = wait;
    }
    DialogRequest request{.title = std::string(title),
                          .action = action,
                          .filter = filter ? std::optional<FileFilter>(*filter) : std::nullopt,
                          .filter_mime_types = {},
                          .several = true};
    // wait is shared, so the dialog callback can still complete it safely even after this thread
    // has returned.
    run_on_main_loop([this, wait, request = std::move(request)] {
        show_native_dialog(parent_, request, [this, wait](std::optional<std::vector<std::filesystem::path>> answer) {
            complete(wait, std::move(answer));
        });
    });
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return wait->done; });
    waiting_.reset();
    return std::move(wait->answer);
}

void WindowAppHandle::emit_event(std::string_view event, std::string payload_json) {
    run_on_main_loop([this, script = event_dispatch_script(event, payload_json)] {
        // The event is dropped when the view is already gone.
        if (WebKitWebView* view = view_())
            webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

void WindowAppHandle::close() {
    std::shared_ptr<DialogWait> pending;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        pending = waiting_;
    }
    // Called outside the lock because complete takes mutex_ itself.
    if (pending) complete(pending, std::nullopt);
}

}  // namespace luia
