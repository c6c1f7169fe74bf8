// Feeds arbitrary bytes to the local-file scheme as the encoded path of a
// request: a path that is answered is absolute, plain (no "." or ".."
// component) and inside the scope, and the decoder never yields a NUL.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view encoded(reinterpret_cast<const char*>(data), size);
    const auto decoded = luia::percent_decode(encoded);
    if (decoded) require(decoded->find('\0') == std::string::npos && decoded->size() <= encoded.size());

    static const std::vector<std::vector<std::string>> scopes = {
        {"**"}, {"/photos/**/*.jpg", "/exports/*_LU_EXPORT/?*"}};
    for (const auto& scope : scopes) {
        const auto path = luia::local_file_path(encoded, scope);
        if (!path) {
            require(!path.error().empty());
            continue;
        }
        require(path->is_absolute());
        for (const auto& part : *path) require(part != "." && part != "..");
        require(in_scope(scope, path->string()));
    }
    return 0;
}
