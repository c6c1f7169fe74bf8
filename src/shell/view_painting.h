#pragma once

#include <webkit2/webkit2.h>

namespace luia {

// How the web view paints: without the engine's GL compositor. On a machine
// without a GPU that compositor draws the whole window again in software at
// every frame, while the page's own painting touches only what changed.
void paint_view_without_compositor(WebKitWebView* view);

}  // namespace luia
