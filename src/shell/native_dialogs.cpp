#include "shell/native_dialogs.h"

#include <memory>

#include "model/ascii_case.h"

namespace luia {

std::string any_case_pattern(std::string_view extension) {
    std::string pattern = "*.";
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
    const bool folder = request.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.c_str(), parent, request.action,
                                                               folder ? "_Select" : "_Open", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // Start at home: GTK's own start, the recent files, cannot pick a folder.
    gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    if (!folder) gtk_file_chooser_set_select_multiple(chooser, TRUE);
    if (request.filter) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, request.filter->name.c_str());
        for (const auto& extension : request.filter->extensions)
            gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    }

    auto* pending = new DialogAnswer(std::move(answer));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
                         std::unique_ptr<DialogAnswer> reply(static_cast<DialogAnswer*>(data));
                         std::optional<std::vector<std::filesystem::path>> chosen;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             chosen.emplace();
                             GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(self));
                             for (GSList* item = names; item; item = item->next)
                                 chosen->emplace_back(static_cast<const char*>(item->data));
                             g_slist_free_full(names, g_free);
                         }
                         (*reply)(std::move(chosen));
                         g_object_unref(self);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace luia
