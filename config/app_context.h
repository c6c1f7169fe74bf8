#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_assets.h"
#include "config/permissions.h"

namespace luia {

struct WindowConfig {
    std::string_view url;  // a path of the embedded assets
    std::string_view title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

// The shell's own schemes, as the page sees them.
inline constexpr std::string_view APP_SCHEME = "app";      // embedded assets
inline constexpr std::string_view BRIDGE_SCHEME = "ipc";   // command bridge
inline constexpr std::string_view ASSET_SCHEME = "asset";  // local files
inline constexpr std::string_view SHELL_HOST = "localhost";

inline constexpr int WINDOW_ICON_SIZE = 16;
using WindowIcon = std::array<std::uint8_t, WINDOW_ICON_SIZE * WINDOW_ICON_SIZE * 4>;  // RGBA

// Everything the shell needs to open the window; built into the program.
struct AppContext {
    std::string_view identifier;
    std::vector<WindowConfig> windows;
    std::string content_security_policy;
    std::vector<std::string> local_file_scope;  // glob patterns of readable paths
    PermissionSet permissions;
    WindowIcon default_window_icon;
    std::span<const EmbeddedAsset> assets;
};

// The reverse-domain identifier; the data folder is named after it, so it never changes.
inline constexpr std::string_view APP_IDENTIFIER = "br.com.tidewell.luiaphoto";

AppContext generated_context();

}  // namespace luia
