#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace luia {

// One plugin command that pages of the application may call.
struct PluginGrant {
    std::string_view plugin;   // "event"
    std::string_view command;  // "listen"
};

// A named set of grants, as the configuration lists them.
struct PermissionGroup {
    std::string_view name;
    std::vector<PluginGrant> grants;
};

// The window's capability: granted plugin commands, for the application's
// own pages in the window "main". The application's own commands need no grant.
struct PermissionSet {
    std::vector<PermissionGroup> groups;
};

PermissionSet default_permission_set();

bool is_granted(const PermissionSet& permissions, std::string_view plugin, std::string_view command);

// The opener's open-path scope: an export folder, that is an absolute, plain
// path whose last component ends in "_LU_EXPORT" or "_LU_EXPORT_" and digits.
bool is_open_path_in_scope(const std::filesystem::path& path);

// The URL schemes that the opener's default set may open.
bool is_open_url_in_scope(std::string_view url);

}  // namespace luia
