#pragma once

#include <gtk/gtk.h>

namespace luia {

// The shell's dialogs speak the page's language whatever the system's locale
// (GTK's own labels follow the locale). The underline marks the access key
// and is not shown.
inline constexpr const char* kCancelLabel = "_Cancelar";
inline constexpr const char* kOkLabel = "_OK";
inline constexpr const char* kSelectLabel = "_Selecionar";
inline constexpr const char* kOpenLabel = "_Abrir";
inline constexpr const char* kSaveLabel = "_Salvar";
inline constexpr const char* kReplaceLabel = "_Substituir";

// Adds "Cancelar" and the accepting button, in the desktop's order.
void add_answer_buttons(GtkDialog* dialog, const char* accept_label, GtkResponseType accept);

}  // namespace luia
