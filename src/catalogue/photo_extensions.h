#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace luia {

// The most photos that one library answer lists.
inline constexpr std::size_t PHOTO_PAGE_LIMIT = 240;

// The catalogued extensions, in the order the file dialog's filter shows them.
inline constexpr std::array<std::string_view, 19> SUPPORTED_PHOTO_EXTENSIONS = {
    "jpg", "jpeg", "png", "webp", "gif", "bmp", "tif", "tiff", "heic", "heif",
    "dng", "raw", "cr2", "cr3", "nef", "arw", "orf", "rw2", "raf",
};

// The extensions whose photos the page can show.
inline constexpr std::array<std::string_view, 6> PREVIEWABLE_PHOTO_EXTENSIONS = {
    "jpg", "jpeg", "png", "webp", "gif", "bmp",
};

inline bool is_supported_photo_extension(std::string_view lower_extension) {
    return std::ranges::find(SUPPORTED_PHOTO_EXTENSIONS, lower_extension) != SUPPORTED_PHOTO_EXTENSIONS.end();
}

inline bool is_previewable_photo_extension(std::string_view lower_extension) {
    return std::ranges::find(PREVIEWABLE_PHOTO_EXTENSIONS, lower_extension) != PREVIEWABLE_PHOTO_EXTENSIONS.end();
}

}  // namespace luia
