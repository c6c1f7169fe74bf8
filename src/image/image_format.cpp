/*
 * Maps a file to an ImageFormat in two ways, by the signature in its first bytes or by the
 * extension of its name, and maps a format back to a display name and a media type. Anything
 * unrecognised gives none, and none maps to the fallback text of each of those lookups.
 */
#include "image/image_format.h"

#include <array>
#include <cstring>
#include <string>

#include "model/ascii_case.h"

namespace luia {
namespace {

// False when head is too short to hold prefix at offset at, so a cut-short head never matches: a
// 3-byte head cannot match a 4-byte prefix at 0.
bool starts_with(std::span<const std::uint8_t> head, std::string_view prefix, std::size_t at = 0) {
    return head.size() >= at + prefix.size() && std::memcmp(head.data() + at, prefix.data(), prefix.size()) == 0;
}

}  // namespace

ImageFormat format_from_signature(std::span<const std::uint8_t> head) {
    using namespace std::string_view_literals;
    if (starts_with(head, "\xFF\xD8\xFF"sv)) return ImageFormat::jpeg;
    if (starts_with(head, "\x89PNG\r\n\x1A\n"sv)) return ImageFormat::png;
    // The first match wins. WebP needs both the RIFF tag at 0 and the WEBP tag at 8, so any other
    // RIFF file gives none. The two-byte BMP check comes last.
    if (starts_with(head, "RIFF"sv) && starts_with(head, "WEBP"sv, 8)) return ImageFormat::webp;
    if (starts_with(head, "GIF87a"sv) || starts_with(head, "GIF89a"sv)) return ImageFormat::gif;
    if (starts_with(head, "II*\0"sv) || starts_with(head, "MM\0*"sv)) return ImageFormat::tiff;
    if (starts_with(head, "\0\0\1\0"sv)) return ImageFormat::ico;
    if (starts_with(head, "ftyp"sv, 4)) return ImageFormat::heif;
    if (starts_with(head, "BM"sv)) return ImageFormat::bmp;
    return ImageFormat::none;
}

ImageFormat format_from_extension(const std::filesystem::path& path) {
    // extension() keeps the leading dot and takes only the last suffix, so photo.tar.JPG gives
    // .jpg. A name without an extension gives an empty string, which no entry matches.
    const std::string ext = ascii_lower(path.extension().string());
    struct Entry {
        std::string_view ext;
        ImageFormat format;
    };
    static constexpr std::array<Entry, 14> table = {{{".jpg", ImageFormat::jpeg},
                                                     {".jpeg", ImageFormat::jpeg},
                                                     {".jpe", ImageFormat::jpeg},
                                                     {".jfif", ImageFormat::jpeg},
                                                     {".png", ImageFormat::png},
                                                     {".webp", ImageFormat::webp},
                                                     {".bmp", ImageFormat::bmp},
                                                     {".dib", ImageFormat::bmp},
                                                     {".gif", ImageFormat::gif},
                                                     {".tif", ImageFormat::tiff},
                                                     {".tiff", ImageFormat::tiff},
                                                     {".ico", ImageFormat::ico},
                                                     {".heic", ImageFormat::heif},
                                                     {".heif", ImageFormat::heif}}};
    for (const Entry& e : table)
        if (e.ext == ext) return e.format;
    return ImageFormat::none;
}

std::string_view format_name(ImageFormat format) {
    // There is no default case. none, and any value outside the enumerators, reach the fallback
    // below.
    switch (format) {
        case ImageFormat::jpeg:
            return "JPEG";
        case ImageFormat::png:
            return "PNG";
        case ImageFormat::webp:
            return "WebP";
        case ImageFormat::bmp:
            return "BMP";
        case ImageFormat::gif:
            return "GIF";
        case ImageFormat::tiff:
            return "TIFF";
        case ImageFormat::ico:
            return "ICO";
        case ImageFormat::heif:
            return "HEIF";
        case ImageFormat::none:
            break;
    }
    return "unknown";
}

std::string_view format_media_type(ImageFormat format) {
    switch (format) {
        case ImageFormat::jpeg:
            return "image/jpeg";
        case ImageFormat::png:
            return "image/png";
        case ImageFormat::webp:
            return "image/webp";
        case ImageFormat::bmp:
            return "image/bmp";
        case ImageFormat::gif:
            return "image/gif";
        case ImageFormat::tiff:
            return "image/tiff";
        case ImageFormat::ico:
            return "image/x-icon";
        case ImageFormat::heif:
            return "image/heif";
        case ImageFormat::none:
            break;
    }
    return "application/octet-stream";
}

}  // namespace luia
