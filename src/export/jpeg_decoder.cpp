#include <string>

#include "export/image_decoders.h"
#include "export/turbojpeg_handle.h"

namespace luia {
namespace {

Outcome<TjHandle> decompressor() {
    TjHandle handle(tjInitDecompress());
    if (!handle) return fail(std::string(tjGetErrorStr2(nullptr)));
    return handle;
}

}  // namespace

Outcome<ImageInfo> read_jpeg_header(FileBytes file) {
    auto tj = decompressor();
    if (!tj) return fail(tj.error());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj->get(), file.data(), file.size(), &width, &height, &subsampling, &colourspace) != 0)
        return fail(std::string(tjGetErrorStr2(tj->get())));
    return ImageInfo{static_cast<std::size_t>(width), static_cast<std::size_t>(height)};
}

// Warnings (a file cut short, corrupt entropy data) count as failures: the
// decoder would otherwise fill the missing part with grey.
Status decode_jpeg(FileBytes file, const ImageInfo& info, std::uint8_t* rgba) {
    auto tj = decompressor();
    if (!tj) return fail(tj.error());
    if (tjDecompress2(tj->get(), file.data(), file.size(), rgba, static_cast<int>(info.width), 0,
                      static_cast<int>(info.height), TJPF_RGBA, 0) != 0)
        return fail(std::string(tjGetErrorStr2(tj->get())));
    return {};
}

}  // namespace luia
