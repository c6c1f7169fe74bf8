#pragma once

#include <string_view>

namespace luia {

// The media type for a file name, by its extension (case-insensitive).
std::string_view content_type_for(std::string_view file_name);

}  // namespace luia
