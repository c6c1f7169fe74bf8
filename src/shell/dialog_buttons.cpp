#include "shell/dialog_buttons.h"

namespace luia {

void add_answer_buttons(GtkDialog* dialog, const char* accept_label, GtkResponseType accept) {
    gtk_dialog_add_button(dialog, CANCEL_LABEL, GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(dialog, accept_label, accept);
    // As GTK's own dialogs do, so that the buttons stand where the desktop puts them.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_dialog_set_alternative_button_order(dialog, accept, GTK_RESPONSE_CANCEL, -1);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace luia
