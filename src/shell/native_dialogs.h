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
    GtkFileChooserAction action;  // select a folder, or open files
    std::optional<FileFilter> filter;
    std::vector<std::string> filter_mime_types;  // what the filter admits besides its extensions: "image/*"
    bool several = true;                         // open: several files at once
};

using DialogAnswer = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;

// Shows a modal native file or folder dialog over parent; answer gets the
// chosen paths, or nullopt when the user cancels. Main thread only.
void show_native_dialog(GtkWindow* parent, const DialogRequest& request, DialogAnswer answer);

using SaveAnswer = std::function<void(std::optional<std::filesystem::path>)>;

// Shows a modal save dialog over parent, in the user's downloads folder (the
// home folder when there is none) with suggested_name filled in; a name that
// is taken is replaced only when the user says so. answer gets the chosen
// path, or nullopt when the user cancels. Main thread only.
void show_save_dialog(GtkWindow* parent, const std::string& suggested_name, SaveAnswer answer);

// A glob that matches the extension in any letter case, "*.[jJ][pP][gG]".
std::string any_case_pattern(std::string_view extension);

}  // namespace luia
