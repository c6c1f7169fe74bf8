#pragma once

#include <gtk/gtk.h>

namespace luia {

// The shell's dialogs speak the page's language whatever the system's locale
// (GTK's own labels follow the locale). The underline marks the access key
// and is not shown.
inline constexpr const char* K_CANCEL_LABEL = "_Cancelar";
inline constexpr const char* K_OK_LABEL = "_OK";
inline constexpr const char* K_SELECT_LABEL = "_Selecionar";
inline constexpr const char* K_OPEN_LABEL = "_Abrir";
inline constexpr const char* K_SAVE_LABEL = "_Salvar";
inline constexpr const char* K_REPLACE_LABEL = "_Substituir";

// Adds "Cancelar" and the accepting button, in the desktop's order.
void add_answer_buttons(GtkDialog* dialog, const char* accept_label, GtkResponseType accept);

}  // namespace luia
