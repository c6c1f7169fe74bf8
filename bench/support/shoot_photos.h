#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

// A shoot as the window benchmarks use it: 240 photo-like JPEG files of
// 6000 x 4000, made once into a folder and reused, and a fresh catalogue of
// one account and one project with that folder imported.
namespace luia::bench {

inline constexpr int SHOOT_PHOTO_COUNT = 240;
inline constexpr const char* SHOOT_PASSWORD = "senha123";

// Makes the photos unless a complete set is already there: each is written
// under a temporary name and renamed, and the folder is marked complete at the
// end, so a broken run is made again.
void make_shoot_photos(const std::filesystem::path& folder);

// A fresh scratch folder /tmp/PREFIX-XXXXXX that the application-data and
// cache folders of this process then point into, with dconf kept in memory.
std::filesystem::path make_scratch_home(const char* prefix);

// Creates the account, the project and its import in the application-data
// folder of this process's environment; answers the import's library, with
// the project's id as "projectId". Ends the process on any failure.
nlohmann::json make_shoot_catalogue(const std::filesystem::path& photos);

}  // namespace luia::bench
