#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/app_handle.h"

namespace luia {

struct DialogRequest {
    std::string title;
    GtkFileChooserAction action;  // select a folder, or open files (several at once)
    std::optional<FileFilter> filter;
};

using DialogAnswer = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;

// Shows a modal native file or folder dialog over parent; answer gets the
// chosen paths, or nullopt when the user cancels. Main thread only.
void show_native_dialog(GtkWindow* parent, const DialogRequest& request, DialogAnswer answer);

// A glob that matches the extension in any letter case, "*.[jJ][pP][gG]".
std::string any_case_pattern(std::string_view extension);

}  // namespace luia
