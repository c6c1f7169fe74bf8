#pragma once

#include <webkit2/webkit2.h>

namespace luia {

// The page's file inputs open the shell's own file dialog over the view's
// window, in the page's language: titled after the input (its
// data-dialog-title), with the input's accept list as its filter; the chosen
// files, or a cancel, go back to the page. Needs file_input_script in the page.
void answer_file_inputs(WebKitWebView* view);

}  // namespace luia
