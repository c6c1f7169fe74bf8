#pragma once

// Exports run through the export command itself, each in a child process of
// its own (this program started again), on a catalogue of one project "Bench".
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_app.h"

namespace luia::bench {

// Ends the program with the text when ok is false.
void require(bool ok, const std::string& what);

// A data folder of its own under folder, the destination folder/out as every folder answer.
BenchApp export_bench_app(const std::filesystem::path& folder, const std::filesystem::path& data = "data");

// One project "Bench" with these photos (JPEG or PNG by extension) and settings.
void export_catalogue(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& photos,
                      const std::string& settings, const std::filesystem::path& data = "data");

// The child's side: when the arguments ask for one export in update mode
// ("--export FOLDER"), runs it and gives its exit code in code.
bool run_child_export(int argc, char** argv, int& code);

// Starts this program again with the arguments given; its standard output
// goes to out_fd when one is given.
pid_t start_child(std::vector<std::string> args, int out_fd = -1);

// Starts one export in update mode on folder's catalogue.
pid_t start_export(const std::filesystem::path& folder);

struct Finished {
    int status = 0;
    double seconds = 0;
    double peak_mb = 0;
};

Finished wait_export(pid_t pid, std::chrono::steady_clock::time_point start);

// The file is a JPEG file that decodes completely.
bool whole_jpeg(const std::filesystem::path& path);

}  // namespace luia::bench
