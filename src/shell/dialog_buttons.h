#pragma once

#include <gtk/gtk.h>

namespace luia {

// The shell's dialogs speak the page's language whatever the system's locale
// (GTK's own labels follow the locale). The underline marks the access key
// and is not shown.
inline constexpr const char* CANCEL_LABEL = "_Cancelar";
inline constexpr const char* OK_LABEL = "_OK";  // a message's only button, as pt-BR desktops name it
inline constexpr const char* CONFIRM_LABEL = "_Confirmar";
inline constexpr const char* SELECT_LABEL = "_Selecionar";
inline constexpr const char* OPEN_LABEL = "_Abrir";
inline constexpr const char* SAVE_LABEL = "_Salvar";
inline constexpr const char* REPLACE_LABEL = "_Substituir";

// Adds "Cancelar" and the accepting button, in the desktop's order.
void add_answer_buttons(GtkDialog* dialog, const char* accept_label, GtkResponseType accept);

}  // namespace luia
