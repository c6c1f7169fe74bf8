#pragma once

// The figures every benchmark prints beside its own: a median and the load.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace luia::bench {

// The upper median; 0 when there is nothing to take it of.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The one-minute load average.
inline double load_average() {
    double load[3] = {};
    getloadavg(load, 3);
    return load[0];
}

// The one-, five- and fifteen-minute load averages, as the kernel writes them.
inline std::string load_averages() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace luia::bench
