// Times one create_account followed by one login_account against a real
// database file in a temporary data folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_app.h"
#include "bench_stats.h"
#include "catalogue/account_commands.h"

int main(int argc, char** argv) {
    // The number of rounds comes from the first argument, 20 when none is given.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    std::string pattern = (std::filesystem::temp_directory_path() / "luia-bench-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so it needs the string's writable buffer; the
    // program exits with 1 when no folder could be made.
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path root = pattern;
    luia::bench::BenchApp app(root / "data", root);

    using Clock = std::chrono::steady_clock;
    std::vector<double> create_ms, login_ms;
    for (int i = 0; i < rounds; ++i) {
        const std::string login = "fotografo" + std::to_string(i) + "@exemplo.com";
        const auto start = Clock::now();
        auto created = luia::create_account(app, {"Fotografo", login, "senha-secreta"});
        // The middle timestamp splits the round, so creation and login are timed apart; the
        // success check comes after the last timestamp and stays out of both.
        const auto between = Clock::now();
        auto logged_in = luia::login_account(app, {login, "senha-secreta"});
        const auto end = Clock::now();
        if (!created || !logged_in) {
            std::fprintf(stderr, "round %d failed: %s\n", i, (!created ? created.error() : logged_in.error()).c_str());
            return 1;
        }
        create_ms.push_back(std::chrono::duration<double, std::milli>(between - start).count());
        login_ms.push_back(std::chrono::duration<double, std::milli>(end - between).count());
    }
    std::filesystem::remove_all(root);

    // ms is taken by value, so sorting here leaves create_ms and login_ms in round order, which
    // the per-round sums below rely on.
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms) sum += v;
        std::printf("%-14s mean %7.2f ms  median %7.2f ms  min %7.2f ms  max %7.2f ms\n", what, sum / ms.size(),
                    luia::bench::median(ms), ms.front(), ms.back());
    };
    std::printf("%d rounds\n", rounds);
    report("create_account", create_ms);
    report("login_account", login_ms);
    std::vector<double> both;
    // Each round's two times are added, e.g. 3.1 ms + 1.4 ms = 4.5 ms.
    for (std::size_t i = 0; i < create_ms.size(); ++i) both.push_back(create_ms[i] + login_ms[i]);
    report("round trip", both);
    return 0;
}
