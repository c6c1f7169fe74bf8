/*
 * A fixed table of the 19 catalogued photo extensions, each flagged for preview and for export,
 * looked up by exact name. Every lookup is a linear scan of the table, so callers pass names
 * already in lower case and without the dot.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace luia {

struct PhotoExtension {
    std::string_view name;  // lower case, without the dot
    bool previewable;       // the page can show its photos
    bool exportable;        // the export renders its photos
};

// The catalogued extensions, in the order the file dialog's filter shows them.
inline constexpr std::array<PhotoExtension, 19> PHOTO_EXTENSIONS = {{
    {"jpg", true, true},    {"jpeg", true, true},   {"png", true, true},   {"webp", true, true},
    {"gif", true, false},   {"bmp", true, true},    {"tif", false, false}, {"tiff", false, false},
    {"heic", false, false}, {"heif", false, false}, {"dng", false, false}, {"raw", false, false},
    {"cr2", false, false},  {"cr3", false, false},  {"nef", false, false}, {"arw", false, false},
    {"orf", false, false},  {"rw2", false, false},  {"raf", false, false},
}};

// Exact match only, so "JPG" or ".jpg" gives nullptr.
inline const PhotoExtension* find_photo_extension(std::string_view lower_extension) {
    const auto found = std::ranges::find(PHOTO_EXTENSIONS, lower_extension, &PhotoExtension::name);
    return found == PHOTO_EXTENSIONS.end() ? nullptr : &*found;
}

// True also for catalogued extensions such as tif or raw, whose two flags are both false.
inline bool is_supported_photo_extension(std::string_view lower_extension) {
    return find_photo_extension(lower_extension) != nullptr;
}

inline bool is_previewable_photo_extension(std::string_view lower_extension) {
    const PhotoExtension* extension = find_photo_extension(lower_extension);
    return extension && extension->previewable;
}

// gif is previewable but not exportable; a name not in the table gives false.
inline bool is_exportable_photo_extension(std::string_view lower_extension) {
    const PhotoExtension* extension = find_photo_extension(lower_extension);
    return extension && extension->exportable;
}

}  // namespace luia
