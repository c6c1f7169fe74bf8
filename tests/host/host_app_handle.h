#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "model/app_handle.h"

namespace luia::host {

// The test host's application handle: the data folder from its command line,
// dialog answers scripted by the test (each null to cancel, a path for a
// folder dialog, a list of paths for a file dialog; an empty queue cancels),
// every dialog recorded, events handed to the page's event stream.
class HostAppHandle : public AppHandle {
  public:
    HostAppHandle(std::filesystem::path data_dir, std::function<void(std::string, std::string)> send_event)
        : data_dir_(std::move(data_dir)), send_event_(std::move(send_event)) {}

    Outcome<std::filesystem::path> app_data_dir() const override { return data_dir_; }
    std::optional<std::filesystem::path> pick_folder(std::string_view title) override;
    std::optional<std::vector<std::filesystem::path>> pick_files(std::string_view title,
                                                                 const FileFilter& filter) override;
    void emit_event(std::string_view event, std::string payload_json) override;

    void set_dialog_answers(nlohmann::json answers);
    nlohmann::json dialogs() const;

  private:
    nlohmann::json next_answer();

    std::filesystem::path data_dir_;
    std::function<void(std::string, std::string)> send_event_;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> answers_;
    nlohmann::json dialogs_ = nlohmann::json::array();
};

}  // namespace luia::host
