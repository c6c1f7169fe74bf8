/*
 * Draws the bridge key as 16 random bytes in Z85 text, and checks a key the page gives against it
 * without stopping at the first differing character. The encoder reads each four-byte group as a
 * big-endian number and writes it as five base-85 digits.
 */
#include "platform/invoke_key.h"

#include <array>
#include <stdexcept>

#include "model/random_bytes.h"

namespace luia {

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    static constexpr char alphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    if (bytes.size() % 4 != 0) throw std::invalid_argument("z85 needs whole groups of four bytes");
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        // Four bytes read most significant first: 01 02 03 04 is 0x01020304.
        std::uint32_t value = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                              (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        char group[5];
        // The digits are filled from the last place, so the most significant comes first; 85^5
        // exceeds 2^32, so five digits hold any group.
        for (int digit = 4; digit >= 0; --digit) {
            group[digit] = alphabet[value % 85];
            value /= 85;
        }
        text.append(group, 5);
    }
    return text;
}

std::string draw_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    // Start-up reports the failure and ends the program.
    if (const Status drawn = random_bytes(bytes); !drawn) throw std::runtime_error(drawn.error());
    return z85_encode(bytes);
}

bool invoke_keys_equal(std::string_view expected, std::string_view given) {
    // Only the length is compared early; the contents always take a full pass.
    if (expected.size() != given.size()) return false;
    unsigned char difference = 0;
    // Each XOR is zero only for equal bytes, so the OR stays zero only when every byte matched.
    for (std::size_t i = 0; i < expected.size(); ++i) difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return difference == 0;
}

}  // namespace luia
