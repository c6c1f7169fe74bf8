/*
 * Turns a local-file URL into an open file. The encoded path is percent-decoded, normalized and
 * checked against the scope's glob patterns, both as written and as resolved through links. An
 * optional "thumbnail=N" query is then parsed. The file is opened as a regular file, given a
 * content type from its name, and wrapped in LocalFile, which reads it at offsets.
 */
#include "platform/local_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "platform/content_types.h"
#include "platform/percent_encoding.h"

namespace luia {
namespace fs = std::filesystem;

bool matches_path_pattern(std::string_view pattern, std::string_view path) {
    // An empty pattern matches only an empty rest of the path.
    if (pattern.empty()) return path.empty();
    if (pattern.starts_with("**")) {
        const auto rest = pattern.substr(2);
        for (std::size_t skip = 0; skip <= path.size(); ++skip)
            if (matches_path_pattern(rest, path.substr(skip))) return true;
        return false;
    }
    if (pattern[0] == '*') {
        const auto rest = pattern.substr(1);
        for (std::size_t skip = 0; skip <= path.size(); ++skip) {
            if (matches_path_pattern(rest, path.substr(skip))) return true;
            if (skip < path.size() && path[skip] == '/') break;
        }
        return false;
    }
    if (path.empty()) return false;
    // "?" matches any one character except a slash; any other pattern character must equal the
    // path's.
    if (pattern[0] == '?' ? path[0] == '/' : pattern[0] != path[0]) return false;
    return matches_path_pattern(pattern.substr(1), path.substr(1));
}

Outcome<fs::path> local_file_path(std::string_view encoded_path, const std::vector<std::string>& scope) {
    const auto decoded = percent_decode(encoded_path);
    if (!decoded) return fail("the local-file URL is not a valid encoded path");
    const fs::path named(*decoded);
    if (!named.is_absolute()) return fail("the local-file URL does not name an absolute path");
    // Removing "." and ".." means "/allowed/../etc" is checked as "/etc".
    const fs::path plain = named.lexically_normal();
    std::error_code error;
    // weakly_canonical follows links in the part of the path that exists; when it fails, only the
    // plain path is checked against the scope.
    const fs::path resolved = fs::weakly_canonical(plain, error);
    const auto in_scope = [&](const fs::path& path) {
        return std::any_of(scope.begin(), scope.end(),
                           [&](const std::string& pattern) { return matches_path_pattern(pattern, path.string()); });
    };
    // Both the path as named and where its links lead must lie in the scope.
    if (!in_scope(plain) || (!error && !in_scope(resolved))) return fail("the path is outside the local-file scope");
    // The plain path is returned, not the resolved one.
    return plain;
}

Outcome<LocalFileRequest> local_file_request(std::string_view encoded_path, std::string_view query,
                                             const std::vector<std::string>& scope) {
    auto path = local_file_path(encoded_path, scope);
    if (!path) return fail(path.error());
    if (query.empty()) return LocalFileRequest{std::move(*path), std::nullopt};
    constexpr std::string_view field = "thumbnail=";
    // Any query other than "thumbnail=..." leaves the digits empty and is refused below.
    const std::string_view digits = query.starts_with(field) ? query.substr(field.size()) : std::string_view();
    int size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    // "thumbnail=256" gives 256; "thumbnail=0", "thumbnail=12px" and "thumbnail=5000" are refused,
    // since the whole text must be digits in 1..MAX_THUMBNAIL_SIZE.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || size < 1 ||
        size > MAX_THUMBNAIL_SIZE)
        return fail("the local-file URL asks for an unknown form of the file");
    return LocalFileRequest{std::move(*path), size};
}

Outcome<std::size_t> LocalFile::read_at(std::uint64_t offset, char* out, std::size_t size) {
    // A negative count means the read failed and errno holds the cause.
    const ssize_t got = read_file_at(file_.fd.get(), offset, out, size);
    if (got < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    return static_cast<std::size_t>(got);
}

Outcome<std::string> LocalFile::read_all() {
    // The buffer takes the size recorded when the file was opened; only one read is made, and the
    // resize trims it to what that read returned.
    std::string bytes(file_.size, '\0');
    const auto got = read_at(0, bytes.data(), bytes.size());
    if (!got) return fail(got.error());
    bytes.resize(*got);
    return bytes;
}

Outcome<LocalFile> open_local_file(const fs::path& path) {
    auto file = open_regular_file(path);
    if (!file) {
        // Each failing step of opening maps to its own message, with strerror of the saved error
        // where there is one.
        switch (file.error().step) {
            case FileStep::open:
                return fail(std::string("cannot open the file: ") + std::strerror(file.error().error));
            case FileStep::not_regular:
                return fail("not a regular file");
            default:
                return fail(std::string("cannot read the file: ") + std::strerror(file.error().error));
        }
    }
    // The content type comes from the file name alone, not from the file's contents.
    return LocalFile(std::move(*file), std::string(content_type_for(path.filename().string())));
}

}  // namespace luia
