/*
 * Picks the embedded file for a request path, falling back to /index.html, and inflates its
 * Brotli-compressed bytes.
 */
#include "platform/asset_serving.h"

#include <brotli/decode.h>

#include <algorithm>
#include <stdexcept>

#include "platform/percent_encoding.h"

namespace luia {

const EmbeddedAsset& embedded_asset_for(std::span<const EmbeddedAsset> assets, std::string_view request_path) {
    const auto find = [&](std::string_view path) {
        return std::find_if(assets.begin(), assets.end(), [&](const EmbeddedAsset& a) { return a.path == path; });
    };
    const auto path = percent_decode(request_path);
    // A path that does not decode, the root and any unknown path all fall through to the entry
    // document.
    if (path && *path != "/") {
        if (auto found = find(*path); found != assets.end()) return *found;
    }
    auto index = find("/index.html");
    if (index == assets.end()) throw std::logic_error("the asset table has no /index.html");
    return *index;
}

Outcome<std::string> decompress_asset(const EmbeddedAsset& asset) {
    std::string bytes(asset.original_size, '\0');
    size_t size = bytes.size();
    // The buffer is sized to the recorded original size; a failed decode or a shorter output both
    // count as damage.
    if (BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &size,
                                reinterpret_cast<uint8_t*>(bytes.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        size != asset.original_size)
        return fail("the embedded file " + std::string(asset.path) + " is damaged");
    return bytes;
}

}  // namespace luia
