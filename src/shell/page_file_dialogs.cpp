/*
 * Replaces WebKit's file chooser. On each request it keeps the request, runs the page script that
 * names the input being opened, then shows the native dialog built from that input and the
 * request's MIME types. The chosen files go back to the request. Cancelling, choosing nothing, or
 * a window that is gone cancels it.
 */
#include "shell/page_file_dialogs.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/file_input_dialog.h"
#include "platform/page_bridge_script.h"
#include "shell/glib_handles.h"
#include "shell/native_dialogs.h"

namespace luia {
namespace {

using SharedRequest = std::shared_ptr<WebKitFileChooserRequest>;

std::vector<std::string> reported_types(WebKitFileChooserRequest* request) {
    std::vector<std::string> types;
    // The MIME list is NULL-terminated, and a null list gives no types.
    for (const gchar* const* type = webkit_file_chooser_request_get_mime_types(request); type && *type; ++type)
        types.emplace_back(*type);
    return types;
}

void show_file_dialog(GtkWindow* window, const SharedRequest& request, std::string_view page_input) {
    const bool several = webkit_file_chooser_request_get_select_multiple(request.get());
    FileInputDialog dialog = file_input_dialog(page_input, reported_types(request.get()), several);
    DialogRequest asked{.title = std::move(dialog.title),
                        .action = GTK_FILE_CHOOSER_ACTION_OPEN,
                        .filter = std::nullopt,
                        .filter_mime_types = std::move(dialog.mime_types),
                        .several = several};
    // Without a filter name no filter is added, and the dialog then ignores the MIME types too.
    if (!dialog.filter_name.empty())
        asked.filter = FileFilter{std::move(dialog.filter_name), std::move(dialog.extensions)};
    show_native_dialog(window, asked, [request](std::optional<std::vector<std::filesystem::path>> chosen) {
        if (!chosen || chosen->empty()) {
            webkit_file_chooser_request_cancel(request.get());
            return;
        }
        std::vector<const gchar*> files;
        // The pointers borrow from chosen, which outlives select_files. The trailing nullptr ends
        // the list for WebKit.
        for (const auto& path : *chosen) files.push_back(path.c_str());
        files.push_back(nullptr);
        webkit_file_chooser_request_select_files(request.get(), files.data());
    });
}

void page_input_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SharedRequest> request(static_cast<SharedRequest*>(data));
    GError* failure = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &failure));
    // A failed script is only released: page_input then stays empty, as it does for a non-string
    // result.
    GErrorPtr error(failure);
    // The window may have gone meanwhile.
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(source));
    if (!GTK_IS_WINDOW(window) || !gtk_widget_get_mapped(window)) {
        webkit_file_chooser_request_cancel(request->get());
        return;
    }
    std::string page_input;
    if (value && jsc_value_is_string(value.get())) page_input = GCharPtr(jsc_value_to_string(value.get())).get();
    show_file_dialog(GTK_WINDOW(window), *request, page_input);
}

// Instead of WebKit's own dialog, in the page's language: the page first
// tells which of its inputs is being opened.
gboolean choose_files(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
    // The request is referenced and shared so that the script callback and the dialog answer both
    // keep it alive until it is answered.
    auto* pending = new SharedRequest(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)), GObjectUnref());
    webkit_web_view_evaluate_javascript(view, TAKE_FILE_INPUT.data(), static_cast<gssize>(TAKE_FILE_INPUT.size()),
                                        nullptr, nullptr, nullptr, page_input_read, pending);
    // TRUE keeps WebKit from showing its own chooser.
    return TRUE;
}

}  // namespace

void answer_file_inputs(WebKitWebView* view) {
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(choose_files), nullptr);
}

}  // namespace luia
