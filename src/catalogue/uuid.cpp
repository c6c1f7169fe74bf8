#include "catalogue/uuid.h"

#include <cstdlib>
#include <iostream>

#include "model/random_bytes.h"

namespace luia {

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

Uuid random_uuid_v4() {
    Uuid uuid;
    if (const Status drawn = random_bytes(uuid.bytes); !drawn) {
        // Without the kernel's random source no identifier or salt can be
        // made safely; this cannot happen on a supported kernel.
        std::cerr << "cannot draw a random identifier: " << drawn.error() << std::endl;
        std::abort();
    }
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::string new_identifier() { return random_uuid_v4().text(); }

}  // namespace luia
