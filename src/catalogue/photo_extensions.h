#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace luia {

struct PhotoExtension {
    std::string_view name;  // lower case, without the dot
    bool previewable;       // the page can show its photos
};

// The catalogued extensions, in the order the file dialog's filter shows them.
inline constexpr std::array<PhotoExtension, 19> PHOTO_EXTENSIONS = {{
    {"jpg", true},   {"jpeg", true}, {"png", true},  {"webp", true}, {"gif", true},
    {"bmp", true},   {"tif", false}, {"tiff", false}, {"heic", false}, {"heif", false},
    {"dng", false},  {"raw", false}, {"cr2", false}, {"cr3", false}, {"nef", false},
    {"arw", false},  {"orf", false}, {"rw2", false}, {"raf", false},
}};

inline const PhotoExtension* find_photo_extension(std::string_view lower_extension) {
    const auto found = std::ranges::find(PHOTO_EXTENSIONS, lower_extension, &PhotoExtension::name);
    return found == PHOTO_EXTENSIONS.end() ? nullptr : &*found;
}

inline bool is_supported_photo_extension(std::string_view lower_extension) {
    return find_photo_extension(lower_extension) != nullptr;
}

inline bool is_previewable_photo_extension(std::string_view lower_extension) {
    const PhotoExtension* extension = find_photo_extension(lower_extension);
    return extension && extension->previewable;
}

}  // namespace luia
