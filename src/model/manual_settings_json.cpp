#include "model/manual_settings_json.h"

#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/manual_settings_fields.h"

namespace luia {
namespace {

using nlohmann::json;

template <class R>
void append_settings_object(std::string& out, const R& record) {
    JsonObjectWriter object(out);
    for_each_field(record, [&](std::string_view key, const auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::int64_t>)
            append_json_int(object.key(key), value);
        else if constexpr (std::is_same_v<T, bool>)
            append_json_bool(object.key(key), value);
        else
            append_settings_object(object.key(key), value);
    });
}

// Builds the parsed value like the library's own DOM builder, but refuses a
// key that occurs twice in one object, which the library would silently
// overwrite.
class StrictDomBuilder {
  public:
    json result;

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return add(std::move(value)); }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool key(json::string_t& name) {
        if (open_.back()->contains(name)) return false;
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return close(); }

    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    std::vector<json*> open_;  // the containers still open, innermost last
    json::string_t key_;

    // Places a value into the innermost open container (or as the result)
    // and returns where it now lives.
    json* place(json value) {
        if (open_.empty()) {
            result = std::move(value);
            return &result;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        return &(container[key_] = std::move(value));
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json container) {
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
};

}  // namespace

void append_manual_settings(std::string& out, const ManualEditSettings& settings) {
    append_settings_object(out, settings);
}

std::string serialize_manual_settings(const ManualEditSettings& settings) {
    std::string out;
    out.reserve(1800);  // the default record takes 1690 bytes
    append_manual_settings(out, settings);
    return out;
}

ManualEditSettings parse_manual_settings(std::string_view text) {
    // The library would skip a leading byte-order mark; the text is not JSON.
    if (text.starts_with("\xEF\xBB\xBF")) return default_manual_settings();
    StrictDomBuilder builder;
    // Strict: only whitespace (space, tab, line feed, carriage return) may
    // follow the value.
    if (!json::sax_parse(text, &builder, json::input_format_t::json, true)) return default_manual_settings();
    auto settings = read_json_record<ManualEditSettings>(builder.result);
    return settings ? *settings : default_manual_settings();
}

Outcome<ManualEditSettings> read_manual_settings(const json& value) {
    return read_json_record<ManualEditSettings>(value);
}

}  // namespace luia
