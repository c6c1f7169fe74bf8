#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

namespace luia {

// Glob over whole paths: "**" matches anything, "*" and "?" stay within one component.
bool matches_path_pattern(std::string_view pattern, std::string_view path);

// The file that a local-file URL names: its path after the scheme's base,
// percent-decoded; it must be absolute and, plain and resolved, inside the scope.
Outcome<std::filesystem::path> local_file_path(std::string_view encoded_path, const std::vector<std::string>& scope);

// An open regular file, ready to stream; the descriptor closes with the object.
class LocalFile {
public:
    explicit LocalFile(int fd, std::uint64_t size, std::string content_type)
        : fd_(fd), size_(size), content_type_(std::move(content_type)) {}
    ~LocalFile();
    LocalFile(LocalFile&& other) noexcept;
    LocalFile& operator=(LocalFile&&) = delete;
    LocalFile(const LocalFile&) = delete;

    // Hands the descriptor over; the object no longer closes it.
    int release();
    std::uint64_t size() const { return size_; }
    void set_size(std::uint64_t size) { size_ = size; }
    const std::string& content_type() const { return content_type_; }
    Outcome<std::string> read_all();

private:
    int fd_;
    std::uint64_t size_;
    std::string content_type_;
};

Outcome<LocalFile> open_local_file(const std::filesystem::path& path);

}  // namespace luia
