#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/app_handle.h"

namespace luia::testing {

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct RecordedEvent {
    std::string name;
    std::string payload;
};

struct DialogCall {
    std::string title;
    std::optional<FileFilter> filter;  // set for file dialogs
};

// Application handle for tests: a temporary data folder, dialog answers
// scripted in advance (an empty queue answers "cancelled") and every event
// recorded.
class TestApp : public AppHandle {
  public:
    TestApp();

    Outcome<std::filesystem::path> app_data_dir() const override;
    std::optional<std::filesystem::path> pick_folder(std::string_view title) override;
    std::optional<std::vector<std::filesystem::path>> pick_files(std::string_view title,
                                                                 const FileFilter& filter) override;
    void emit_event(std::string_view event, std::string payload_json) override;

    // The folder that holds the data folder and anything else a test makes.
    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path data_dir() const { return root_.path() / "data" / "app.luia"; }

    void answer_folder(std::optional<std::filesystem::path> folder) { folder_answers_.push_back(std::move(folder)); }
    void answer_files(std::optional<std::vector<std::filesystem::path>> files) {
        file_answers_.push_back(std::move(files));
    }
    void fail_data_dir(std::string text) { data_dir_error_ = std::move(text); }

    std::vector<RecordedEvent> events() const;
    const std::vector<DialogCall>& dialogs() const { return dialogs_; }

  private:
    TempDir root_;
    std::optional<std::string> data_dir_error_;
    std::deque<std::optional<std::filesystem::path>> folder_answers_;
    std::deque<std::optional<std::vector<std::filesystem::path>>> file_answers_;
    std::vector<DialogCall> dialogs_;
    mutable std::mutex events_mutex_;
    std::vector<RecordedEvent> events_;
};

}  // namespace luia::testing
