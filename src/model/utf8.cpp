/*
 * Decodes UTF-8 one sequence at a time. utf8_sequence measures either the sequence at the front of
 * the bytes or the ill-formed prefix to replace, and utf8_code_point assembles a measured
 * sequence. lossy_utf8 and strict_utf8 step through a whole buffer with utf8_sequence, either
 * substituting U+FFFD or giving up at the first bad sequence.
 */
#include "model/utf8.h"

#include <cstddef>
#include <cstdint>

namespace luia {

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or, when
// it is ill-formed, minus the length of its maximal ill-formed prefix (at
// least 1), following the Unicode recommendation for substitution.
std::ptrdiff_t utf8_sequence(std::string_view bytes) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    // ASCII is always a complete one-byte sequence.
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte has special bounds: E0 and F0 raise the low bound to reject overlong
    // forms, ED lowers the high bound to reject surrogates, and F4 lowers it to stay at or below
    // U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // C0, C1, F5 to FF and bare continuation bytes cannot start a sequence; each counts as a
        // one-byte ill-formed prefix.
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A short buffer also counts as a misfit: E2 82 alone gives -2, one replacement for both
        // bytes.
        const bool fits = i < bytes.size() && byte(i) >= (i == 1 ? low : 0x80) && byte(i) <= (i == 1 ? high : 0xBF);
        if (!fits) return -static_cast<std::ptrdiff_t>(i);
    }
    return static_cast<std::ptrdiff_t>(length);
}

char32_t utf8_code_point(std::string_view bytes, std::size_t length) {
    static constexpr std::uint8_t lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code_point = static_cast<std::uint8_t>(bytes[0]) & lead_bits[length];
    for (std::size_t i = 1; i < length; ++i)
        code_point = (code_point << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
    return code_point;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::ptrdiff_t step = utf8_sequence(bytes);
        if (step > 0) {
            text.append(bytes.substr(0, static_cast<std::size_t>(step)));
            bytes.remove_prefix(static_cast<std::size_t>(step));
        } else {
            text.append("\xEF\xBF\xBD");
            bytes.remove_prefix(static_cast<std::size_t>(-step));
        }
    }
    return text;
}

std::optional<std::string> strict_utf8(std::string_view bytes) {
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::ptrdiff_t step = utf8_sequence(rest);
        if (step < 0) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(step));
    }
    return std::string(bytes);
}

}  // namespace luia
