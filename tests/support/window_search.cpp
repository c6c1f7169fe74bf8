/*
 * Finds an X window by name by running xdotool through popen, again and again until a deadline.
 */
#include "support/window_search.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace luia::testing {

// Each single quote becomes close quote, escaped quote, reopen: it's gives 'it'\''s'.
std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

namespace {

std::optional<unsigned long> search_once(const std::string& command) {
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return std::nullopt;
    unsigned long id = 0;
    // Only the first id printed is read. Unreadable output and a nonzero exit, as from an X error
    // or no match, both count as nothing found.
    const bool read = std::fscanf(out, "%lu", &id) == 1;
    const int status = ::pclose(out);
    if (!read || status != 0) return std::nullopt;
    return id;
}

}  // namespace

std::optional<unsigned long> find_window(std::string_view name_pattern, std::chrono::milliseconds timeout) {
    const std::string command = "xdotool search --name " + shell_quoted(name_pattern) + " 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // At least one search runs even with a zero timeout, and searches are spaced 100 ms apart.
    for (;;) {
        if (auto id = search_once(command)) return id;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace luia::testing
