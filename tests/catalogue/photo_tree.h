#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace luia::testing {

// Writes a file of `size` bytes, making its folders first.
inline void write_file(const std::filesystem::path& path, std::size_t size = 3) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

}  // namespace luia::testing
