// Feeds arbitrary bytes to the orientation reader as a JPEG, a PNG, a WebP
// and a BMP file, and as a bare TIFF structure: every answer is a valid
// orientation or the cut-short error, and nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/exif_orientation.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool valid(int orientation) { return orientation >= 1 && orientation <= 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (luia::ImageFormat format :
         {luia::ImageFormat::jpeg, luia::ImageFormat::png, luia::ImageFormat::webp, luia::ImageFormat::bmp}) {
        const luia::Outcome<int> orientation = luia::read_orientation(format, bytes);
        require(orientation ? valid(*orientation) : !orientation.error().empty());
    }
    require(valid(luia::tiff_orientation(bytes)));
    return 0;
}
