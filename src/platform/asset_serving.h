#pragma once

#include <span>
#include <string>
#include <string_view>

#include "config/embedded_assets.h"
#include "model/outcome.h"

namespace luia {

// The embedded file at a request path (still percent-encoded, query removed);
// the entry document for the root and for every unknown path.
const EmbeddedAsset& embedded_asset_for(std::span<const EmbeddedAsset> assets, std::string_view request_path);

Outcome<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace luia
