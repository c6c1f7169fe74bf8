/*
 * Shows a page's alert as a GTK message dialog over the window, titled like the window, with the
 * shell's button labels. Every other non-prompt type is asked as a question with confirm and
 * cancel style buttons, and prompts are left to WebKit. The page's dialog stays referenced until
 * the message dialog is destroyed, then it is closed and released.
 */
#include "shell/script_dialogs.h"

#include "shell/dialog_buttons.h"

namespace luia {
namespace {

// A page's dialog waits for this answer; it is closed with the message dialog,
// which also goes when the window does.
gboolean show_script_dialog(WebKitWebView*, WebKitScriptDialog* asked, gpointer window) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(asked);
    // Returning FALSE lets WebKit run its default handling for prompts.
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) return FALSE;
    const bool question = type != WEBKIT_SCRIPT_DIALOG_ALERT;
    GtkWidget* dialog =
        gtk_message_dialog_new(GTK_WINDOW(window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, nullptr);
    if (question)
        add_answer_buttons(GTK_DIALOG(dialog), CONFIRM_LABEL, GTK_RESPONSE_OK);
    else
        gtk_dialog_add_button(GTK_DIALOG(dialog), OK_LABEL, GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(GTK_WINDOW(window)));
    // As markup the text keeps the normal weight; escaped, it shows exactly as the page wrote it.
    gchar* text = g_markup_escape_text(webkit_script_dialog_get_message(asked), -1);
    gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), text);
    g_free(text);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                         auto* page_dialog = static_cast<WebKitScriptDialog*>(data);
                         // Non-alert dialogs are told whether OK was chosen. Any other response,
                         // closing included, counts as not confirmed.
                         if (webkit_script_dialog_get_dialog_type(page_dialog) != WEBKIT_SCRIPT_DIALOG_ALERT)
                             webkit_script_dialog_confirm_set_confirmed(page_dialog, response == GTK_RESPONSE_OK);
                         gtk_widget_destroy(GTK_WIDGET(self));
                     }),
                     asked);
    g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* page_dialog = static_cast<WebKitScriptDialog*>(data);
                         // Closing tells the page its dialog is over. The unref balances the ref
                         // taken when this handler was connected.
                         webkit_script_dialog_close(page_dialog);
                         webkit_script_dialog_unref(page_dialog);
                     }),
                     webkit_script_dialog_ref(asked));
    gtk_widget_show(dialog);
    // TRUE tells WebKit the dialog is handled here.
    return TRUE;
}

}  // namespace

void answer_script_dialogs(WebKitWebView* view, GtkWindow* window) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(show_script_dialog), window);
}

}  // namespace luia
