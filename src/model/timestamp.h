#pragma once

#include <chrono>
#include <string>

namespace luia {

// Whole milliseconds since the Unix epoch in decimal text; "0" for any time
// before the epoch.
std::string timestamp_text(std::chrono::system_clock::time_point time);

// The wall clock now, as timestamp text.
std::string timestamp_now();

}  // namespace luia
