#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace luia {

// The pieces of the compact wire form. Every writer appends to `out`.

// A JSON string: \" \\ \b \t \n \f \r, other control characters as \u00xx;
// everything else unchanged. Bytes that are not valid UTF-8 become U+FFFD so
// that the text always parses on the page.
void append_json_string(std::string& out, std::string_view text);
void append_json_int(std::string& out, std::int64_t value);
void append_json_uint(std::string& out, std::uint64_t value);
void append_json_bool(std::string& out, bool value);
// Shortest round-trip form with a fraction part ("1.0", "0.0"); null when
// absent or not finite.
void append_json_double(std::string& out, std::optional<double> value);
void append_json_optional_string(std::string& out, const std::optional<std::string>& text);

// The JSON string holding `text`, e.g. an error answer.
std::string json_string(std::string_view text);

// "{" key ":" value "," ... "}" with the keys in call order; the object is
// closed when the writer goes out of scope. Keys are the records' own ASCII
// names and are written without escaping.
class JsonObjectWriter {
  public:
    explicit JsonObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    ~JsonObjectWriter() { out_ += '}'; }
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    // Writes the key and its colon; the caller appends the value.
    std::string& key(std::string_view name);

    void field(std::string_view name, const std::string& text) { append_json_string(key(name), text); }
    void field(std::string_view name, const char* text) = delete;  // would silently pick bool
    void field(std::string_view name, const std::optional<std::string>& text) {
        append_json_optional_string(key(name), text);
    }
    void field(std::string_view name, std::int64_t value) { append_json_int(key(name), value); }
    void field(std::string_view name, std::uint64_t value) { append_json_uint(key(name), value); }
    void field(std::string_view name, bool value) { append_json_bool(key(name), value); }
    void field(std::string_view name, std::optional<double> value) { append_json_double(key(name), value); }

  private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace luia
