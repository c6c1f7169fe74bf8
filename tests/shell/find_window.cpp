// The window scripts' window search, the tests' own (support/window_search.h):
// prints the X id of the first window whose name matches NAME_PATTERN (a
// regular expression), searched again and again for up to SECONDS.
//
//   find_window NAME_PATTERN SECONDS
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/window_search.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: find_window NAME_PATTERN SECONDS\n");
        return 2;
    }
    const auto id = luia::testing::find_window(argv[1], std::chrono::seconds(std::atoi(argv[2])));
    if (!id) return 1;
    std::printf("%lu\n", *id);
    return 0;
}
