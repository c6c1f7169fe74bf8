#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace luia {

// One file of the built front end, stored Brotli-compressed in the program.
struct EmbeddedAsset {
    std::string_view path;  // "/index.html", "/assets/index-....js"
    const unsigned char* compressed;
    std::size_t compressed_size;
    std::size_t original_size;
};

// The table generated at build time from frontend/dist, sorted by path.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace luia
