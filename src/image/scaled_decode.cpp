#include "image/scaled_decode.h"

#include <algorithm>
#include <string>

#include "image/cmyk_pixels.h"
#include "image/turbojpeg_handle.h"

namespace luia {
namespace {

tjscalingfactor jpeg_scale_for(int width, int height, int short_side) {
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || f.num * best.denom >= best.num * f.denom) continue;
        if (std::min(TJSCALED(width, f), TJSCALED(height, f)) >= short_side) best = f;
    }
    return best;
}

Outcome<DecodedImage> decode_jpeg_scaled(FileBytes file, int short_side) {
    TjHandle tj(tjInitDecompress());
    if (!tj) return fail(std::string(tjGetErrorStr2(nullptr)));
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), file.data(), static_cast<unsigned long>(file.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) > MAX_IMAGE_PIXELS / height)
        return fail("the image size is out of range");
    const tjscalingfactor scale = jpeg_scale_for(width, height, short_side);
    DecodedImage image;
    image.width = static_cast<std::size_t>(TJSCALED(width, scale));
    image.height = static_cast<std::size_t>(TJSCALED(height, scale));
    image.pixels.resize(image.width * image.height * 4);
    // TurboJPEG turns YCCK into CMYK but neither into RGB.
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    if (tjDecompress2(tj.get(), file.data(), static_cast<unsigned long>(file.size()), image.pixels.data(),
                      static_cast<int>(image.width), 0, static_cast<int>(image.height), cmyk ? TJPF_CMYK : TJPF_RGBA,
                      0) != 0 &&
        tjGetErrorCode(tj.get()) == TJERR_FATAL)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    if (cmyk) cmyk_row_to_rgba(image.pixels.data(), image.width * image.height, jpeg_inks_inverted(file));
    return image;
}

}  // namespace

ImageSize scaled_image_size(ImageFormat format, const ImageInfo& info, int short_side) {
    if (format != ImageFormat::jpeg) return {info.width, info.height};
    const int width = static_cast<int>(info.width), height = static_cast<int>(info.height);
    const tjscalingfactor scale = jpeg_scale_for(width, height, short_side);
    return {static_cast<std::size_t>(TJSCALED(width, scale)), static_cast<std::size_t>(TJSCALED(height, scale))};
}

Outcome<DecodedImage> decode_whole_image(ImageFormat format, FileBytes file) {
    const auto info = read_image_header(format, file);
    if (!info) return fail(info.error());
    if (auto held = check_image_file_size(format, *info, file.size()); !held) return fail(held.error());
    DecodedImage image;
    image.width = info->width;
    image.height = info->height;
    image.pixels.resize(image.width * image.height * 4);
    if (auto decoded = decode_image(format, file, *info, image.pixels.data()); !decoded) return fail(decoded.error());
    return image;
}

Outcome<DecodedImage> decode_scaled_image(ImageFormat format, FileBytes file, int short_side) {
    return format == ImageFormat::jpeg ? decode_jpeg_scaled(file, short_side) : decode_whole_image(format, file);
}

}  // namespace luia
