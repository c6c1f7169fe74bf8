#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace luia::bench {

// The photo a single-photo benchmark reads: the one its first argument names,
// else a 24 MP photo-like JPEG made once in the temporary folder; none when
// it cannot be made.
inline std::optional<std::filesystem::path> bench_photo(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc > 1) return fs::path(argv[1]);
    const fs::path photo = fs::temp_directory_path() / "luia-thumbnail-bench.jpg";
    if (fs::exists(photo)) return photo;
    const std::string make =
        "/usr/bin/convert -size 6000x4000 plasma:fractal -attenuate 0.4 +noise Gaussian "
        "-quality 92 -sampling-factor 2x2 '" +
        photo.string() + "'";
    if (std::system(make.c_str()) != 0) return std::nullopt;
    return photo;
}

}  // namespace luia::bench
