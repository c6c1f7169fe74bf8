#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace luia {

// Every fallible step gives its value or the exact text the user is shown.
template <class T>
using Outcome = std::expected<T, std::string>;

using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected<std::string>(std::move(text)); }

// A lead text ending in ": " followed by the underlying error's own text.
inline std::unexpected<std::string> fail_with(std::string_view lead, std::string_view detail) {
    std::string text;
    text.reserve(lead.size() + detail.size());
    text += lead;
    text += detail;
    return fail(std::move(text));
}

// The system's text for an errno value.
inline std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace luia
