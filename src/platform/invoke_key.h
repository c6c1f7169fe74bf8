#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace luia {

// Z85 text of bytes whose count is a multiple of four.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// This launch's bridge key: 16 bytes from getrandom(2) as 20 characters of Z85.
// Held in memory only; never stored, shown or logged.
std::string draw_invoke_key();

// Compares in time that does not depend on where the texts differ.
bool invoke_keys_equal(std::string_view expected, std::string_view given);

}  // namespace luia
