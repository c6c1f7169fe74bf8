#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/regular_file.h"
#include "model/outcome.h"

namespace luia {

// Glob over whole paths: "**" matches anything, "*" and "?" stay within one component.
bool matches_path_pattern(std::string_view pattern, std::string_view path);

// The file that a local-file URL names: its path after the scheme's base,
// percent-decoded; it must be absolute and, plain and resolved, inside the scope.
Outcome<std::filesystem::path> local_file_path(std::string_view encoded_path, const std::vector<std::string>& scope);

inline constexpr int MAX_THUMBNAIL_SIZE = 4096;

// What a local-file URL asks for: the file, or with the query "thumbnail=N"
// its thumbnail with a shorter side of at most N pixels.
struct LocalFileRequest {
    std::filesystem::path path;
    std::optional<int> thumbnail_size;
};

// The request of a local-file URL's encoded path and query; a path outside
// the scope, or any other query, is refused.
Outcome<LocalFileRequest> local_file_request(std::string_view encoded_path, std::string_view query,
                                             const std::vector<std::string>& scope);

// An open regular file, ready to stream; the descriptor closes with the object.
class LocalFile {
  public:
    LocalFile(RegularFile file, std::string content_type)
        : file_(std::move(file)), content_type_(std::move(content_type)) {}

    // Hands the file over; the object no longer closes it.
    RegularFile release_file() { return std::move(file_); }
    std::uint64_t size() const { return file_.size; }
    std::int64_t modified_ns() const { return file_.modified_ns; }
    int fd() const { return file_.fd.get(); }
    const std::string& content_type() const { return content_type_; }
    // Up to `size` bytes from `offset`; 0 at the end of the file.
    Outcome<std::size_t> read_at(std::uint64_t offset, char* out, std::size_t size);
    Outcome<std::string> read_all();

  private:
    RegularFile file_;
    std::string content_type_;
};

Outcome<LocalFile> open_local_file(const std::filesystem::path& path);

}  // namespace luia
