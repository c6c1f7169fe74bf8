// Feeds arbitrary bytes to the local-file scheme as a request, the way both
// hosts take one apart: the encoded path, and the query after the first "?".
// A request that is answered names an absolute, plain (no "." or ".."
// component) path inside the scope, and asks for a thumbnail exactly when
// it has a query, of a size the scheme serves. The same bytes, taken as a
// file's path and encoded as the page encodes it, name that file again:
// the path is decoded once, never twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_files.h"
#include "platform/percent_encoding.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool in_scope(const std::vector<std::string>& scope, const std::string& path) {
    for (const std::string& pattern : scope)
        if (luia::matches_path_pattern(pattern, path)) return true;
    return false;
}

// What the page's encodeURIComponent makes of a path's bytes.
std::string encode_uri_component(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') ||
                           std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 15]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t mark = input.find('?');
    const std::string_view encoded = input.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : input.substr(mark + 1);

    const auto decoded = luia::percent_decode(encoded);
    if (decoded) require(decoded->find('\0') == std::string::npos && decoded->size() <= encoded.size());

    static const std::vector<std::vector<std::string>> scopes = {{"**"},
                                                                 {"/photos/**/*.jpg", "/exports/*_LU_EXPORT/?*"}};
    for (const auto& scope : scopes) {
        const auto asked = luia::local_file_request(encoded, query, scope);
        if (!asked) {
            require(!asked.error().empty());
            continue;
        }
        require(asked->path.is_absolute());
        for (const auto& part : asked->path) require(part != "." && part != "..");
        require(in_scope(scope, asked->path.string()));
        require(asked->thumbnail_size.has_value() == !query.empty());
        if (asked->thumbnail_size)
            require(*asked->thumbnail_size >= 1 && *asked->thumbnail_size <= luia::MAX_THUMBNAIL_SIZE);
    }

    // Any plain absolute path without NUL comes back as it was named.
    const auto named = luia::local_file_request(encode_uri_component(input), "", {"**"});
    const std::filesystem::path path(std::string{input});
    if (path.is_absolute() && path.lexically_normal() == path && input.find('\0') == std::string_view::npos) {
        require(named.has_value());
        require(named->path == path);
    }
    return 0;
}
