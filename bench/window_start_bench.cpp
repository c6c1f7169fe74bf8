// Start-up of the real program: process start to the page's first command
// done (the database file appears), ten runs, and the peak memory of the
// process tree (the program and its web-view processes). Needs a display.
//
//   bench_window_start PROGRAM [RUNS]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "process_tree.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using luia::bench::tree_peak_kib;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_window_start PROGRAM [RUNS]\n";
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    std::vector<double> seconds;
    long peak_kib = 0;
    for (int run = 0; run < runs; ++run) {
        char pattern[] = "/tmp/luia-bench-XXXXXX";
        const fs::path data = mkdtemp(pattern);
        const fs::path database = data / "br.com.tidewell.luiaphoto" / "lu-ia-photo.sqlite3";
        const auto start = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            setenv("GSETTINGS_BACKEND", "memory", 1);
            execl(argv[1], argv[1], static_cast<char*>(nullptr));
            _exit(127);
        }
        bool loaded = false;
        while (Clock::now() - start < std::chrono::seconds(30)) {
            if (fs::exists(database)) {
                loaded = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::seconds(1));  // let the page settle before reading the peak
        peak_kib = std::max(peak_kib, tree_peak_kib(pid));
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        fs::remove_all(data);
        if (!loaded) {
            std::cerr << "run " << run << ": the page did not load within 30 s\n";
            return 1;
        }
        seconds.push_back(elapsed);
        std::printf("run %d: %.3f s\n", run, elapsed);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("start to page loaded: median %.3f s, min %.3f s, max %.3f s over %d runs\n",
                luia::bench::median(seconds), seconds.front(), seconds.back(), runs);
    std::printf("peak memory of the process tree: %.1f MiB\n", peak_kib / 1024.0);
    return 0;
}
