/*
 * Turns parsed JSON values into strings, booleans and signed 64-bit integers, or into the reason
 * text shown when a value cannot be read. describe_json_value renders the found value for that
 * reason: floats through float_text in plain decimal form, and strings through quoted_text with
 * escapes. Each read_json_value either stores into out and returns an empty Status, or returns
 * fail with the reason and leaves out untouched.
 */
#include "model/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace luia {
namespace {

// A float as the reasons show it: the shortest digits that read back as the
// same double, laid out without exponent and padded with zeros (2^64 shows
// as 18446744073709552000), with ".0" added when there is no decimal point.
std::string float_text(double value) {
    // NaN and the infinities have no digits to lay out, so they get fixed words before the digit
    // handling below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    // Scientific form gives the shortest round-trip digits with one digit before the point, e.g.
    // 12.0 becomes "1.2e+01" and 0.00125 becomes "1.25e-03".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    // Drops the sign and the point and keeps only the significant digits, e.g. "12" from
    // "1.2e+01".
    for (const char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is kept and parsed with
    // the number.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);

    std::string text = negative ? "-" : "";
    const int point = exponent + 1;  // digits before the decimal point
    // 0.00125 has exponent -3, so point is -2: "0." plus two zeros plus "125" gives "0.00125".
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        text += digits;
        text.append(static_cast<std::size_t>(point) - digits.size(), '0');
        text += ".0";
    } else {
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

// The string in double quotes, with quotes, backslashes and control
// characters escaped.
std::string quoted_text(const std::string& text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u{";
                    if (c >= 0x10) out += hex_digits[c >> 4];
                    out += hex_digits[c & 0xF];
                    out += '}';
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

// The {found} piece of a reason.
std::string describe_json_value(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::boolean:
            return value.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Type::number_integer:
            return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Type::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Type::number_float:
            return "floating point `" + float_text(value.get<double>()) + "`";
        case Type::string:
            return "string " + quoted_text(value.get_ref<const std::string&>());
        case Type::array:
            return "sequence";
        case Type::object:
            return "map";
        case Type::binary:
            return "byte array";
        // Null and discarded values are both reported as "null".
        case Type::null:
        case Type::discarded:
            break;
    }
    return "null";
}

}  // namespace

// For example, true read as a string gives "invalid type: boolean `true`, expected a string".
std::string invalid_type_reason(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

Status read_json_value(const nlohmann::json& value, std::string& out) {
    // get_ptr returns null unless the value holds a string; numbers and booleans are not
    // converted.
    const auto* text = value.get_ptr<const std::string*>();
    if (text == nullptr) return fail(invalid_type_reason(value, "a string"));
    out = *text;
    return {};
}

Status read_json_value(const nlohmann::json& value, bool& out) {
    const auto* flag = value.get_ptr<const bool*>();
    if (flag == nullptr) return fail(invalid_type_reason(value, "a boolean"));
    out = *flag;
    return {};
}

Status read_json_value(const nlohmann::json& value, std::int64_t& out) {
    constexpr std::string_view integer_type = "i64";
    // Unsigned first: the library also hands an unsigned value out as signed.
    if (const auto* positive = value.get_ptr<const std::uint64_t*>()) {
        // Values above 9223372036854775807 are in range for the library but not for int64, so they
        // are worded as "invalid value" and not as "invalid type".
        if (*positive > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return fail("invalid value: " + describe_json_value(value) + ", expected " + std::string(integer_type));
        out = static_cast<std::int64_t>(*positive);
        return {};
    }
    if (const auto* whole = value.get_ptr<const std::int64_t*>()) {
        out = *whole;
        return {};
    }
    // Floats are refused even when whole, e.g. 5.0 gives "invalid type: floating point `5.0`,
    // expected i64".
    return fail(invalid_type_reason(value, integer_type));
}

}  // namespace luia
