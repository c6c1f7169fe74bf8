#include "config/app_context.h"

namespace luia {
namespace {

// A dark rounded square holding an amber ring and dot, like the page icon.
constexpr WindowIcon draw_window_icon() {
    WindowIcon icon{};
    for (int y = 0; y < WINDOW_ICON_SIZE; ++y) {
        for (int x = 0; x < WINDOW_ICON_SIZE; ++x) {
            const int dx = 2 * x - (WINDOW_ICON_SIZE - 1), dy = 2 * y - (WINDOW_ICON_SIZE - 1);
            const int distance2 = dx * dx + dy * dy;  // four times the squared distance to the centre
            const bool corner = (x == 0 || x == WINDOW_ICON_SIZE - 1) && (y == 0 || y == WINDOW_ICON_SIZE - 1);
            const bool amber = (distance2 >= 81 && distance2 <= 169) || distance2 <= 16;
            const std::size_t at = static_cast<std::size_t>(y * WINDOW_ICON_SIZE + x) * 4;
            icon[at + 0] = amber ? 0xe9 : 0x15;
            icon[at + 1] = amber ? 0xb4 : 0x18;
            icon[at + 2] = amber ? 0x4c : 0x1d;
            icon[at + 3] = corner ? 0 : 0xff;
        }
    }
    return icon;
}

std::string content_security_policy() {
    const std::string bridge(BRIDGE_SCHEME), files(ASSET_SCHEME), host(SHELL_HOST);
    // blob: lets the page show the reference image that the user picks.
    return "default-src 'self' " + bridge + ": http://" + bridge + "." + host + "; img-src 'self' " + files +
           ": http://" + files + "." + host + " https://" + files + "." + host + " blob:";
}

}  // namespace

AppContext generated_context() {
    return {
        .identifier = APP_IDENTIFIER,
        .windows = {{
            .url = "index.html",
            .title = "ZEM Photo Editor",
            .width = 1180,
            .height = 760,
            .min_width = 980,
            .min_height = 680,
        }},
        .content_security_policy = content_security_policy(),
        .local_file_scope = {"**"},
        .permissions = default_permission_set(),
        .default_window_icon = draw_window_icon(),
        .assets = embedded_assets(),
    };
}

}  // namespace luia
