/*
 * Builds the shell's file dialogs: a native chooser for opening files or picking a folder, and a
 * GTK save dialog that asks its own replace question. Each function keeps its callback on the heap
 * until the dialog responds, then calls it with the chosen path or paths, or with nullopt. The
 * save dialog also answers nullopt if it is destroyed unanswered. Extension filters use
 * case-insensitive globs from any_case_pattern.
 */
#include "shell/native_dialogs.h"

#include <memory>
#include <utility>

#include "model/ascii_case.h"
#include "shell/dialog_buttons.h"
#include "shell/glib_handles.h"

namespace luia {

std::string any_case_pattern(std::string_view extension) {
    std::string pattern = "*.";
    // Only ASCII letters become bracket pairs, and digits, dots and other bytes stay as they are,
    // so "mp4" gives "*.[mM][pP]4".
    for (const char c : extension) {
        if (is_ascii_letter(c)) {
            pattern += '[';
            pattern += ascii_lower(c);
            pattern += ascii_upper(c);
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

void show_native_dialog(GtkWindow* parent, const DialogRequest& request, DialogAnswer answer) {
    // Folder selection gets the select label and never allows several choices. Every other action
    // gets the open label.
    const bool folder = request.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.c_str(), parent, request.action,
                                                               folder ? SELECT_LABEL : OPEN_LABEL, CANCEL_LABEL);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // Start at home: GTK's own start, the recent files, cannot pick a folder.
    gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    if (!folder && request.several) gtk_file_chooser_set_select_multiple(chooser, TRUE);
    if (request.filter) {
        // One filter holds both the extension globs and the MIME types, so a file is shown if it
        // matches any of them.
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, request.filter->name.c_str());
        for (const auto& extension : request.filter->extensions)
            gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
        for (const auto& type : request.filter_mime_types) gtk_file_filter_add_mime_type(filter, type.c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    }

    // The answer stays on the heap until the response handler takes it into a unique_ptr, which
    // frees it after the call.
    auto* pending = new DialogAnswer(std::move(answer));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
                         std::unique_ptr<DialogAnswer> reply(static_cast<DialogAnswer*>(data));
                         std::optional<std::vector<std::filesystem::path>> chosen;
                         // Any other response leaves chosen empty, so the answer gets nullopt. An
                         // accept that returns no names gives an empty vector.
                         if (response == GTK_RESPONSE_ACCEPT) {
                             chosen.emplace();
                             GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(self));
                             for (GSList* item = names; item; item = item->next)
                                 chosen->emplace_back(static_cast<const char*>(item->data));
                             g_slist_free_full(names, g_free);
                         }
                         (*reply)(std::move(chosen));
                         // Drops the reference from gtk_file_chooser_native_new, so the dialog is
                         // freed after its one response.
                         g_object_unref(self);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

namespace {

constexpr const char* SAVE_TITLE = "Salvar arquivo";

// GTK's own question names its buttons in the system's language: ask ours instead.
GtkFileChooserConfirmation confirm_replace(GtkFileChooser* chooser, gpointer) {
    // The name the user chose, shown by its display basename in the question.
    GCharPtr path(gtk_file_chooser_get_filename(chooser));
    GCharPtr name(g_filename_display_basename(path.get()));
    GtkWidget* question = gtk_message_dialog_new(
        GTK_WINDOW(chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "Ja existe um arquivo chamado \"%s\". Deseja substitui-lo?", name.get());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question),
                                             "O arquivo atual sera substituido pelo novo.");
    add_answer_buttons(GTK_DIALOG(question), REPLACE_LABEL, GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
    // gtk_dialog_run waits in a nested loop. Any answer but replace, closing included, sends the
    // user back to choose another name.
    const gint response = gtk_dialog_run(GTK_DIALOG(question));
    gtk_widget_destroy(question);
    return response == GTK_RESPONSE_ACCEPT ? GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME
                                           : GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const std::string& suggested_name, SaveAnswer answer) {
    // A dialog of our own, not a native one: the question before a file is replaced stands over it.
    GtkWidget* dialog = gtk_file_chooser_dialog_new(SAVE_TITLE, parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    add_answer_buttons(GTK_DIALOG(dialog), SAVE_LABEL, GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const bool has_downloads = downloads && g_file_test(downloads, G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(chooser, has_downloads ? downloads : g_get_home_dir());
    gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
    // Turns on the confirm-overwrite signal, which fires only when the chosen name already exists.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    g_signal_connect(dialog, "confirm-overwrite", G_CALLBACK(confirm_replace), nullptr);

    // Answered once: on a response, or with nullopt when the dialog goes with its window.
    auto* pending = new SaveAnswer(std::move(answer));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                         auto& reply = *static_cast<SaveAnswer*>(data);
                         std::optional<std::filesystem::path> chosen;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(self)));
                             if (path) chosen.emplace(path.get());
                         }
                         // exchange empties the stored answer before calling it, so the destroy
                         // handler that follows finds it empty and does not answer twice.
                         std::exchange(reply, {})(std::move(chosen));
                         // Destroying the dialog runs the destroy handler, which frees the heap
                         // answer.
                         gtk_widget_destroy(GTK_WIDGET(self));
                     }),
                     pending);
    g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         std::unique_ptr<SaveAnswer> reply(static_cast<SaveAnswer*>(data));
                         // Only an answer not yet used is called, so a window closing while the
                         // dialog is open gives nullopt.
                         if (*reply) (*reply)(std::nullopt);
                     }),
                     pending);
    gtk_widget_show(dialog);
}

}  // namespace luia
