#include <webp/decode.h>

#include <string>

#include "image/image_codec.h"

namespace luia {
namespace {

std::string status_text(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "invalid WebP bitstream";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "unsupported WebP feature";
        case VP8_STATUS_SUSPENDED:
            return "decoding suspended";
        case VP8_STATUS_USER_ABORT:
            return "decoding aborted";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the WebP data is cut short";
        case VP8_STATUS_OK:
            break;
    }
    return "unknown WebP error";
}

// The library wants the whole file in memory: a file is read whole into
// buffer (no photo file is larger than the bound its opening checks).
Outcome<ImageInfo> read_webp_header(const ImageSource& source) {
    ByteBuffer buffer;
    auto file = read_whole_source(source, buffer);
    if (!file) return std::unexpected(file.error());
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(file->data(), file->size(), &features);
    if (status != VP8_STATUS_OK) return fail(status_text(status));
    if (features.has_animation) return fail("animated WebP images are not supported");
    ImageInfo info{static_cast<std::size_t>(features.width), static_cast<std::size_t>(features.height)};
    // A lossless image is decoded whole into the decoder's own 32-bit pixels
    // first; a lossy one keeps a few macroblock rows, and its alpha plane.
    const std::size_t pixels = info.width * info.height;
    info.decoder_bytes = features.format == 2 ? pixels * 4 + info.width * 64
                                              : info.width * 16 * 24 + (features.has_alpha ? pixels * 2 : 0);
    return info;
}

Status decode_webp(const ImageSource& source, const ImageInfo& info, std::uint8_t* rgba, ByteBuffer& buffer) {
    auto file = read_whole_source(source, buffer);
    if (!file) return std::unexpected(file.error());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return fail("the WebP decoder does not match its header");
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgba;
    config.output.u.RGBA.stride = static_cast<int>(info.width * 4);
    config.output.u.RGBA.size = info.width * info.height * 4;
    const VP8StatusCode status = WebPDecode(file->data(), file->size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return fail(status_text(status));
    return {};
}

}  // namespace

const ImageCodec WEBP_CODEC{
    .format = ImageFormat::webp,
    .read_header = read_webp_header,
    .open_rows = [](const ImageSource&, const ImageInfo&) -> Outcome<std::unique_ptr<RowDecoder>> { return nullptr; },
    .decode_whole = decode_webp,
};

}  // namespace luia
