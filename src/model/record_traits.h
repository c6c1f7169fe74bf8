#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace luia {

// What the generic JSON reader needs to know of a record besides its fields
// (for_each_field): its name in reason texts ("struct {name}") and whether a
// missing key takes the field's default instead of being refused.
template <class R>
inline constexpr std::string_view record_name = {};

template <class R>
inline constexpr bool missing_fields_default = false;

// for_each_field overloads take the record const or not.
template <class T, class R>
concept SameRecord = std::same_as<std::remove_const_t<T>, R>;

}  // namespace luia
