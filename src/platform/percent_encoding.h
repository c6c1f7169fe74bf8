#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace luia {

// Decodes %XX escapes; nullopt for a broken escape or an encoded NUL.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace luia
