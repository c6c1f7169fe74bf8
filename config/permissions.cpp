/*
 * Builds the window's fixed list of granted plugin commands and answers three questions about it,
 * all without shared state: whether a plugin command is granted, and whether a path or URL may be
 * passed to the opener. is_granted scans every group for an exact plugin and command pair, while
 * the two scope checks test only the shape of the text they are given.
 */
#include "config/permissions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/ascii_case.h"

namespace luia {

// The shell's other built-in groups (application, images, menus, paths,
// resources, tray, web views, windows) have no commands in this shell, so
// they grant nothing.
PermissionSet default_permission_set() {
    return {
        .groups =
            {
                {"events, default set", {{"event", "listen"}, {"event", "unlisten"}}},
                {"opener, default set", {{"opener", "open_url"}}},
                {"opener, open a path within the export-folder scope", {{"opener", "open_path"}}},
            },
    };
}

// Both names must match exactly and case-sensitively; a pair listed in several groups still yields
// one true, and a set with no groups grants nothing.
bool is_granted(const PermissionSet& permissions, std::string_view plugin, std::string_view command) {
    return std::any_of(permissions.groups.begin(), permissions.groups.end(), [&](const PermissionGroup& group) {
        return std::any_of(group.grants.begin(), group.grants.end(), [&](const PluginGrant& grant) {
            return grant.plugin == plugin && grant.command == command;
        });
    });
}

bool is_open_path_in_scope(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    // Besides "." and "..", this refuses the empty final component that a trailing separator
    // produces, so "/out/Trip_LU_EXPORT/" is out of scope.
    for (const auto& part : path.relative_path())
        if (part == "." || part == ".." || part.empty()) return false;
    const std::string name = path.filename().string();
    constexpr std::string_view marker = "_LU_EXPORT";
    // rfind uses the last marker, so in "A_LU_EXPORT_LU_EXPORT_7" only "_7" is checked.
    const auto at = name.rfind(marker);
    if (at == std::string::npos) return false;
    const std::string_view rest = std::string_view(name).substr(at + marker.size());
    if (rest.empty()) return true;
    // The rest must be "_" and at least one digit: "Trip_LU_EXPORT_12" passes, while
    // "Trip_LU_EXPORT_" and "Trip_LU_EXPORT_1a" fail.
    return rest.size() > 1 && rest[0] == '_' &&
           std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool is_open_url_in_scope(std::string_view url) {
    constexpr std::array<std::string_view, 4> prefixes = {"http://", "https://", "mailto:", "tel:"};
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) {
        return url.size() > prefix.size() && equals_ignoring_ascii_case(url.substr(0, prefix.size()), prefix);
    });
}

}  // namespace luia
