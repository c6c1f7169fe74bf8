/*
 * Builds the reference bytes for one photo's export by plain whole-image steps. The file's header
 * and EXIF orientation are read, the full image is decoded into an RGBA buffer, turn_upright
 * copies it into its upright place, render_pixel edits every pixel in place with constants made
 * once from the settings, and one TurboJPEG call encodes the result at quality 92 with 4:2:0
 * chroma.
 */
#include "support/whole_image_export.h"

#include <turbojpeg.h>

#include <stdexcept>

#include "export/pipeline_constants.h"
#include "export/pixel_stages.h"
#include "image/exif_orientation.h"
#include "image/image_codec.h"

namespace luia::testing {
namespace {

// Four bytes per pixel, rows stored one after the other.
struct Image {
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Each stored pixel (x, y) moves to its upright place.
Image turn_upright(const Image& stored, int orientation) {
    const std::size_t W = stored.width, H = stored.height;
    // Orientations 5 to 8 swap width and height; any value outside 2 to 8 copies the pixels
    // unchanged through the default case.
    const bool quarter = orientation >= 5 && orientation <= 8;
    Image upright{quarter ? H : W, quarter ? W : H, std::vector<std::uint8_t>(stored.rgba.size())};
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) {
            std::size_t ux = x, uy = y;
            switch (orientation) {
                case 2:
                    ux = W - 1 - x;
                    break;
                case 3:
                    ux = W - 1 - x, uy = H - 1 - y;
                    break;
                case 4:
                    uy = H - 1 - y;
                    break;
                case 5:
                    ux = y, uy = x;
                    break;
                case 6:
                    // Example with orientation 6 and W=4, H=2: the upright image is 2 wide and 4
                    // tall, stored (0,0) lands at (1,0) and stored (3,1) at (0,3).
                    ux = H - 1 - y, uy = x;
                    break;
                case 7:
                    ux = H - 1 - y, uy = W - 1 - x;
                    break;
                case 8:
                    ux = y, uy = W - 1 - x;
                    break;
                default:
                    break;
            }
            for (int c = 0; c < 4; ++c)
                upright.rgba[(uy * upright.width + ux) * 4 + c] = stored.rgba[(y * W + x) * 4 + c];
        }
    }
    return upright;
}

}  // namespace

std::vector<std::uint8_t> whole_image_export(const std::vector<std::uint8_t>& file, ImageFormat format,
                                             const ManualEditSettings& settings) {
    auto info = read_image_header(format, file);
    auto orientation = read_orientation(format, file);
    // Both the header and the orientation must be readable before anything is decoded.
    if (!info || !orientation) throw std::runtime_error("the reference cannot read the file");
    Image stored{info->width, info->height, std::vector<std::uint8_t>(info->width * info->height * 4)};
    if (!decode_image(format, file, *info, stored.rgba.data())) throw std::runtime_error("the reference cannot decode");
    Image upright = turn_upright(stored, *orientation);

    const PipelineConstants k = make_pipeline_constants(settings);
    for (std::size_t y = 0; y < upright.height; ++y)
        for (std::size_t x = 0; x < upright.width; ++x)
            render_pixel(&upright.rgba[(y * upright.width + x) * 4], axis_position(x, upright.width),
                         axis_position(y, upright.height), k);

    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows of width times four bytes; TJPF_RGBX ignores the fourth byte, so
    // alpha never reaches the JPEG.
    const int rc = tjCompress2(tj, upright.rgba.data(), static_cast<int>(upright.width), 0,
                               static_cast<int>(upright.height), TJPF_RGBX, &out, &size, TJSAMP_420, 92, 0);
    // The handle is destroyed before rc is checked so that a failure does not leak it; out is
    // TurboJPEG's buffer, copied and then freed with tjFree.
    tjDestroy(tj);
    if (rc != 0) throw std::runtime_error("the reference cannot encode");
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

}  // namespace luia::testing
