#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace luia {

// The file dialog that a file input of the page opens: its title and the
// input's accept list as its one filter.
struct FileInputDialog {
    std::string title;
    std::string filter_name;              // empty when the input accepts any file
    std::vector<std::string> extensions;  // lower case, without the leading dot: "zempreset.json"
    std::vector<std::string> mime_types;  // lower case: "image/*"
};

// From what the page tells of the input (JSON text {"title", "accept"}, or
// anything else when it tells nothing) and, when it tells nothing, the MIME
// types the web view reports. The title is the input's own, else a neutral
// one for one file or several.
FileInputDialog file_input_dialog(std::string_view page_input, const std::vector<std::string>& reported_types,
                                  bool several);

}  // namespace luia
