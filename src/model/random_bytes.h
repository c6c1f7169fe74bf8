#pragma once

#include <cstdint>
#include <span>

#include "model/outcome.h"

namespace luia {

// Fills the bytes from the kernel's cryptographic source (getrandom(2)); the
// failure names the error of that source.
Status random_bytes(std::span<std::uint8_t> bytes);

}  // namespace luia
