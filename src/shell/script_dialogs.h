#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace luia {

// The page's alerts and confirms (and a leave-page question) come up as the
// desktop's own message dialogs over the window, titled as the window is and
// with the page's message as it stands; the user's answer goes back to the
// page. Prompts are left to WebKit: the page asks for no text.
void answer_script_dialogs(WebKitWebView* view, GtkWindow* window);

}  // namespace luia
