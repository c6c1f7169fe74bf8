#pragma once

#include <gtk/gtk.h>

namespace luia {

// A click puts away the tooltip of what was under the pointer until the
// pointer moves again: the web view learns the element under the pointer
// only as the pointer moves, so without this a button that a click removes
// (logging out, say) leaves its tooltip over what replaces it.
void hide_tooltips_on_click(GtkWidget* view);

}  // namespace luia
