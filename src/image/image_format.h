#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace luia {

enum class ImageFormat { none, jpeg, png, webp, bmp, gif, tiff, ico, heif };

// The format whose signature the first bytes carry, or none.
ImageFormat format_from_signature(std::span<const std::uint8_t> head);

// The format that a file name's extension names (any letter case), or none.
ImageFormat format_from_extension(const std::filesystem::path& path);

std::string_view format_name(ImageFormat format);

// The media type of a file in the format ("application/octet-stream" for none).
std::string_view format_media_type(ImageFormat format);

}  // namespace luia
