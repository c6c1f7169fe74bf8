#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

namespace luia {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot, e.g. "jpg"
};

// What a command body may ask of the platform. The window provides the real
// one; tests provide a temporary data folder, scripted dialog answers and an
// event recorder.
class AppHandle {
  public:
    virtual ~AppHandle() = default;

    // The application-data folder (the path service), or its error text.
    virtual Outcome<std::filesystem::path> app_data_dir() const = 0;

    // Modal native dialogs; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> pick_folder(std::string_view title) = 0;
    virtual std::optional<std::vector<std::filesystem::path>> pick_files(std::string_view title,
                                                                         const FileFilter& filter) = 0;

    // Hands an event to the page without waiting; payload is JSON text.
    virtual void emit_event(std::string_view event, std::string payload_json) = 0;
};

}  // namespace luia
