/*
 * Gives benchmarks an AppHandle whose data folder and folder-picker answer are fixed when it is
 * built, plus helpers that create a file, run a command and insert a project row. Each helper ends
 * the process with exit code 1 on failure, so callers never check results. The usual order is a
 * BenchApp, add_project on it, then call for each command.
 */
#pragma once

// What the catalogue benchmarks and tools share: an application handle over a
// data folder with a fixed folder answer, and command calls that must succeed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "catalogue/database.h"

namespace luia::bench {

// The events the commands emit go to events when it is set (a window's handle).
class BenchApp : public AppHandle {
  public:
    // events may be null, in which case emitted events are dropped; it is not owned, so it must
    // outlive this handle.
    BenchApp(std::filesystem::path data, std::filesystem::path folder, AppHandle* events = nullptr)
        : data_(std::move(data)), folder_(std::move(folder)), events_(events) {}
    Outcome<std::filesystem::path> app_data_dir() const override { return data_; }
    // Every folder pick answers folder_, whatever the prompt; file picks always answer none.
    std::optional<std::filesystem::path> pick_folder(std::string_view) override { return folder_; }
    std::optional<std::vector<std::filesystem::path>> pick_files(std::string_view, const FileFilter&) override {
        return std::nullopt;
    }
    void emit_event(std::string_view event, std::string payload) override {
        if (events_) events_->emit_event(event, std::move(payload));
    }

  private:
    std::filesystem::path data_, folder_;
    AppHandle* events_;
};

// Creates or truncates the file with mode 0644; a failing open or write prints the path with the
// error and exits.
inline void make_file(const std::filesystem::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.data(), content.size()) < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// Returns the answer only when the command exists and its answer is ok; otherwise prints the
// answer's JSON, or "no such command", and exits.
inline CommandAnswer call(AppHandle& app, std::string_view command, nlohmann::json args) {
    auto answer = command_handler(app, command, CommandArguments(std::move(args)));
    if (!answer || !answer->ok) {
        std::fprintf(stderr, "%.*s failed: %s\n", int(command.size()), command.data(),
                     answer ? answer->json.c_str() : "no such command");
        std::exit(1);
    }
    return *answer;
}

// Inserts the project with status 'importing' and created_at '0'; a failed open or insert exits.
inline void add_project(const AppHandle& app, const std::string& id) {
    auto db = open_database(app);
    if (!db || !db->run("INSERT INTO projects (id, name, client, status, created_at) VALUES (?1, 'Bench', 'Cliente', "
                        "'importing', '0')",
                        id)) {
        std::fprintf(stderr, "cannot create the project\n");
        std::exit(1);
    }
}

}  // namespace luia::bench
