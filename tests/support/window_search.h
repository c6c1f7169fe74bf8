#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace luia::testing {

// The X id of the first window whose name matches name_pattern (a regular
// expression, as xdotool takes it), searched again and again until timeout.
// xdotool reads every window's properties while it searches and dies with an
// X error (BadWindow) when one goes away meanwhile, as the web view's helper
// windows do; such a search is tried again, not taken as "no window".
std::optional<unsigned long> find_window(std::string_view name_pattern, std::chrono::milliseconds timeout);

// Text as one word for sh -c: in single quotes.
std::string shell_quoted(std::string_view text);

}  // namespace luia::testing
