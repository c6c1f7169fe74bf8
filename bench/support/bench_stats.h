#pragma once

// The figures every benchmark prints beside its own: a median and the load.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace luia::bench {

// The upper median; 0 when there is nothing to take it of.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The one-, five- and fifteen-minute load averages: the one reader of them.
inline std::array<double, 3> read_load_averages() {
    std::array<double, 3> load{};
    getloadavg(load.data(), 3);
    return load;
}

// The one-minute load average.
inline double load_average() { return read_load_averages()[0]; }

// The three load averages as the kernel writes them ("0.52 0.61 0.70").
inline std::string load_averages() {
    const auto load = read_load_averages();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

}  // namespace luia::bench
