/*
 * Formats clock times as decimal millisecond text and clamps pre-epoch times to "0".
 */
#include "model/timestamp.h"

#include <string>

namespace luia {

std::string timestamp_text(std::chrono::system_clock::time_point time) {
    // floor rounds down: 1999 µs gives 1, and any pre-epoch time gives a negative count.
    const auto since_epoch = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
    if (since_epoch.count() <= 0) return "0";
    return std::to_string(since_epoch.count());
}

std::string timestamp_now() { return timestamp_text(std::chrono::system_clock::now()); }

}  // namespace luia
