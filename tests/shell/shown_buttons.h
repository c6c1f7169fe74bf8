#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace luia::testing {

// The texts a user reads on a dialog's buttons (access-key underlines are not
// shown), from left to right, in the row that holds Cancel (an alert's: OK).
std::vector<std::string> shown_buttons(GtkDialog* dialog);

// Two buttons given Cancel first, in the order the desktop places them.
std::vector<std::string> in_desktop_order(std::vector<std::string> cancel_first);

}  // namespace luia::testing
