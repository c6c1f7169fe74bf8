/*
 * Implements the test application handle and its throwaway folder. TestApp serves the data folder
 * under its TempDir, or a failure set in advance, answers dialogs from queues filled beforehand
 * while recording each call, and stores emitted events under a mutex so that other threads may
 * emit them.
 */
#include "support/test_app.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace luia::testing {

// mkdtemp replaces the XXXXXX in the string's own buffer and creates the folder, so path_ takes
// that final name.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "luia-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Every error is swallowed so that the destructor never throws. Owner permissions go back onto
// each folder, but not onto symlinks, so that remove_all can enter them; folders inside a folder
// that still cannot be listed are skipped by the walk.
TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave folders without permissions behind; give them back first.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

TestApp::TestApp() = default;

// A failure set by fail_data_dir wins over the real path, and the folder is not created here.
Outcome<std::filesystem::path> TestApp::app_data_dir() const {
    if (data_dir_error_) return fail(*data_dir_error_);
    return data_dir();
}

// The call is recorded before any answer, even a cancelled one. Answers are used first in, first
// out, and a queued nullopt is also a cancel.
std::optional<std::filesystem::path> TestApp::pick_folder(std::string_view title) {
    dialogs_.push_back({std::string(title), std::nullopt});
    if (folder_answers_.empty()) return std::nullopt;
    auto answer = std::move(folder_answers_.front());
    folder_answers_.pop_front();
    return answer;
}

std::optional<std::vector<std::filesystem::path>> TestApp::pick_files(std::string_view title,
                                                                      const FileFilter& filter) {
    dialogs_.push_back({std::string(title), filter});
    if (file_answers_.empty()) return std::nullopt;
    auto answer = std::move(file_answers_.front());
    file_answers_.pop_front();
    return answer;
}

void TestApp::emit_event(std::string_view event, std::string payload_json) {
    std::lock_guard lock(events_mutex_);
    events_.push_back({std::string(event), std::move(payload_json)});
}

// Returns a copy taken under the lock, so the caller never sees a vector being appended to.
std::vector<RecordedEvent> TestApp::events() const {
    std::lock_guard lock(events_mutex_);
    return events_;
}

}  // namespace luia::testing
