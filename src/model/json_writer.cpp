/*
 * Appends pieces of compact JSON text to a caller's string: escaped strings, integers, booleans,
 * doubles or null, and JsonObjectWriter's keys with their separating commas. append_json_string
 * copies runs of plain bytes whole and stops only at control bytes, quotes, backslashes and bytes
 * from 0x80 up. Non-ASCII bytes go through utf8_sequence, so that valid sequences are copied and
 * invalid ones are replaced.
 */
#include "model/json_writer.h"

#include <charconv>
#include <cmath>

#include "model/utf8.h"

namespace luia {
namespace {

// Appended once per rejected sequence, whatever number of bytes that sequence skipped.
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char k_hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy the run of bytes that need no attention in one go.
        std::size_t run = i;
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            // Anything that breaks the run is handled singly below, then scanning resumes.
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++run;
        }
        out.append(text.substr(i, run - i));
        i = run;
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A positive step is the length of a sequence to copy; otherwise its magnitude is the
            // number of bytes to skip behind one replacement.
            const std::ptrdiff_t step = utf8_sequence(text.substr(i));
            const auto length = static_cast<std::size_t>(step > 0 ? step : -step);
            out.append(step > 0 ? text.substr(i, length) : REPLACEMENT_CHARACTER);
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += k_hex[c >> 4];
                out += k_hex[c & 0xF];
        }
        ++i;
    }
    out += '"';
}

// 24 bytes cover the longest int64 text, "-9223372036854775808", which is 20 characters.
void append_json_int(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void append_json_uint(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

void append_json_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void append_json_double(std::string& out, std::optional<double> value) {
    // JSON has no NaN or infinity, so those values are written as null, as is an absent value.
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // to_chars without a format picks the shorter of fixed and exponent forms, e.g. 1.0 as "1"
    // (completed to "1.0") and 1e20 as "1e+20".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    out += digits;
    // A whole value still carries a fraction part; the exponent form is a
    // valid number as it stands.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void append_json_optional_string(std::string& out, const std::optional<std::string>& text) {
    if (text)
        append_json_string(out, *text);
    else
        out += "null";
}

std::string json_string(std::string_view text) {
    std::string out;
    // Two extra bytes for the quotes; escapes may still grow the string beyond this.
    out.reserve(text.size() + 2);
    append_json_string(out, text);
    return out;
}

std::string& JsonObjectWriter::key(std::string_view name) {
    // A comma goes before every key but the first, so each value must be appended before the next
    // key call.
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
}

}  // namespace luia
