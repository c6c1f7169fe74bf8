#pragma once

#include <expected>
#include <string>
#include <utility>

namespace luia {

// Every fallible step gives its value or the exact text the user is shown.
template <class T>
using Outcome = std::expected<T, std::string>;

using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) {
    return std::unexpected<std::string>(std::move(text));
}

}  // namespace luia
