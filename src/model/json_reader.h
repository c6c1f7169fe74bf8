#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/outcome.h"
#include "model/record_traits.h"

namespace luia {

// Reading parsed JSON values into records. On the first refused item the
// reader stops with its reason text, worded as the page has always seen it
// ("invalid type: integer `5`, expected a string").

// "invalid type: {found}, expected {expected}", where {found} is "null",
// "boolean `true`", "integer `5`", "floating point `12.0`", "string \"abc\"",
// "sequence" or "map".
std::string invalid_type_reason(const nlohmann::json& value, std::string_view expected);

Status read_json_value(const nlohmann::json& value, std::string& out);   // expects "a string"
Status read_json_value(const nlohmann::json& value, bool& out);          // expects "a boolean"
Status read_json_value(const nlohmann::json& value, std::int64_t& out);  // expects "i64"

// Optional fields: null is absent; anything else is read as T.
template <class T>
Status read_json_value(const nlohmann::json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    T inner{};
    if (auto status = read_json_value(value, inner); !status) return status;
    out = std::move(inner);
    return {};
}

template <class R>
concept JsonRecord = !record_name<R>.empty();

namespace detail {

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class R>
std::size_t field_count() {
    R probe{};
    std::size_t count = 0;
    for_each_field(probe, [&](std::string_view, auto&) { ++count; });
    return count;
}

inline std::string invalid_length_reason(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

// Keys are visited in the object's own order, ascending by bytes; a missing
// required key is reported only after every present key was read.
template <class R>
Status read_object(const nlohmann::json& object, R& record) {
    std::uint64_t seen = 0;  // bit i: field i was present
    for (const auto& [key, item] : object.items()) {
        Status status;
        std::size_t index = 0;
        bool matched = false;
        for_each_field(record, [&](std::string_view name, auto& member) {
            if (!matched && name == key) {
                matched = true;
                seen |= std::uint64_t{1} << index;
                status = read_json_value(item, member);
            }
            ++index;
        });
        if (!status) return status;
    }
    if constexpr (!missing_fields_default<R>) {
        std::string_view missing;
        std::size_t index = 0;
        for_each_field(record, [&](std::string_view name, auto& member) {
            const bool optional = is_optional<std::remove_cvref_t<decltype(member)>>;
            if (missing.empty() && !optional && !(seen >> index & 1)) missing = name;
            ++index;
        });
        if (!missing.empty()) return fail("missing field `" + std::string(missing) + "`");
    }
    return {};
}

// Element i gives field i. A short array leaves the rest at their defaults
// when the record has them, and is refused otherwise.
template <class R>
Status read_array(const nlohmann::json& array, R& record) {
    const std::size_t length = array.size();
    const std::size_t fields = field_count<R>();
    Status status;
    std::size_t index = 0;
    for_each_field(record, [&](std::string_view, auto& member) {
        if (status && index < length) {
            status = read_json_value(array[index], member);
        } else if (status && !missing_fields_default<R>) {
            status = fail(invalid_length_reason(
                length, "struct " + std::string(record_name<R>) + " with " + std::to_string(fields) + " elements"));
        }
        ++index;
    });
    if (!status) return status;
    if (length > fields) return fail(invalid_length_reason(length, "fewer elements in array"));
    return {};
}

}  // namespace detail

// A record: a JSON object by key, or an array by position.
template <JsonRecord R>
Status read_json_value(const nlohmann::json& value, R& record) {
    if (value.is_object()) return detail::read_object(value, record);
    if (value.is_array()) return detail::read_array(value, record);
    return fail(invalid_type_reason(value, "struct " + std::string(record_name<R>)));
}

// A whole record from its JSON value, defaults where allowed.
template <JsonRecord R>
Outcome<R> read_json_record(const nlohmann::json& value) {
    R record{};
    if (auto status = read_json_value(value, record); !status) return fail(std::move(status.error()));
    return record;
}

// An array of records, read in order; the first element that cannot be read
// refuses the whole list.
template <JsonRecord R>
Outcome<std::vector<R>> read_json_records(const nlohmann::json& value) {
    if (!value.is_array()) return fail(invalid_type_reason(value, "a sequence"));
    std::vector<R> records;
    records.reserve(value.size());
    for (const auto& element : value) {
        auto record = read_json_record<R>(element);
        if (!record) return fail(std::move(record.error()));
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace luia
