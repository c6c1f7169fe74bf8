#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace luia {

// Downloads that the page offers (a preset file) are saved as a desktop
// browser saves them: the user picks the place in a save dialog over the
// window, cancelling writes nothing, and the chosen name only ever holds the
// whole file (it is written under a temporary name in the same folder, then
// renamed).
void save_downloads_where_asked(WebKitWebContext* context, GtkWindow* window);

}  // namespace luia
