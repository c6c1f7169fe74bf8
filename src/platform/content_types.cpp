/*
 * Maps a file name to the media type it is served with. The text after the last dot is lowered in
 * ASCII case and looked up in a fixed table of extensions. A name with no extension, or with one
 * the table lacks, gets application/octet-stream.
 */
#include "platform/content_types.h"

#include <array>
#include <string>
#include <utility>

#include "model/ascii_case.h"

namespace luia {

std::string_view content_type_for(std::string_view file_name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> types = {{
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"webp", "image/webp"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"ico", "image/x-icon"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"heic", "image/heic"},
        {"heif", "image/heif"},
        {"woff2", "font/woff2"},
        {"txt", "text/plain; charset=utf-8"},
        {"cube", "text/plain; charset=utf-8"},
    }};
    // A dot that comes before the last slash belongs to a folder name, not the file: "/a.b/readme"
    // has its dot at 2 and its slash at 4, so it gets the fallback type.
    const auto dot = file_name.rfind('.');
    const auto slash = file_name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // "photo.JPG" gives "jpg" and so image/jpeg; a name ending in a dot gives an empty extension,
    // which no entry matches.
    const std::string extension = ascii_lower(file_name.substr(dot + 1));
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return "application/octet-stream";
}

}  // namespace luia
