#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// One file as a catalogued photo, or nothing when it is not a photo file
// (a folder, an unsupported or missing extension). Metadata follows links.
// A photo file whose path is not valid UTF-8 fails, as an unreadable one does.
Outcome<std::optional<Photo>> classify_photo_file(const std::filesystem::path& path);

// Walks a folder depth-first, appending its photos to `photos` in walk order.
// Links are never walked into. Answers how many entries could not be read
// (entries, files whose metadata fails or whose path is not valid UTF-8,
// subfolders that cannot be listed);
// fails only when the folder itself cannot be listed.
Outcome<std::uint64_t> collect_photo_files(const std::filesystem::path& folder, std::vector<Photo>& photos);

// The library of a whole folder: every photo, sorted by name, counted.
Outcome<PhotoLibrary> scan_photo_folder(const std::filesystem::path& folder);

}  // namespace luia
