#include "host_app_handle.h"

namespace luia::host {

// The caller must already hold mutex_. An empty queue yields null, which the dialog methods treat
// as a cancel.
nlohmann::json HostAppHandle::next_answer() {
    if (answers_.empty()) return nullptr;
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::optional<std::filesystem::path> HostAppHandle::pick_folder(std::string_view title) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back({{"kind", "folder"}, {"title", std::string(title)}, {"filter", nullptr}});
    const auto answer = next_answer();
    // Null, numbers and arrays all cancel a folder dialog.
    if (!answer.is_string()) return std::nullopt;
    return answer.get<std::string>();
}

std::optional<std::vector<std::filesystem::path>> HostAppHandle::pick_files(std::string_view title,
                                                                            const FileFilter& filter) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back({{"kind", "files"},
                        {"title", std::string(title)},
                        {"filter", {{"name", filter.name}, {"extensions", filter.extensions}}}});
    const auto answer = next_answer();
    if (!answer.is_array()) return std::nullopt;
    std::vector<std::filesystem::path> files;
    // Items that are not strings are skipped. An empty array gives an empty list rather than a
    // cancel.
    for (const auto& item : answer)
        if (item.is_string()) files.emplace_back(item.get<std::string>());
    return files;
}

void HostAppHandle::emit_event(std::string_view event, std::string payload_json) {
    // Runs the callback without taking mutex_.
    send_event_(std::string(event), std::move(payload_json));
}

void HostAppHandle::set_dialog_answers(nlohmann::json answers) {
    std::lock_guard lock(mutex_);
    // Replaces the queue rather than appending to it, so answers left over from earlier are
    // dropped.
    answers_.clear();
    for (auto& answer : answers) answers_.push_back(std::move(answer));
}

nlohmann::json HostAppHandle::dialogs() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it after the lock is released.
    return dialogs_;
}

}  // namespace luia::host
