#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace luia {

// A version-4 UUID: 122 random bits from the system's cryptographic source.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // 36 characters, hyphenated lower-case hexadecimal (8-4-4-4-12).
    std::string text() const;
};

Uuid random_uuid_v4();

// The text of a fresh version-4 UUID: the identifier of a new row.
std::string new_identifier();

}  // namespace luia
