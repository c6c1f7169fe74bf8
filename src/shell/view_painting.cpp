/*
 * Turns off the web view's hardware acceleration through its settings.
 */
#include "shell/view_painting.h"

namespace luia {

void paint_view_without_compositor(WebKitWebView* view) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace luia
