/*
 * Encodes an RGBA image as a 4:2:0 JPEG with libjpeg-turbo into a JpegBuffer that callers keep
 * between photos. jpeg_output_bound gives the worst-case size and reserve grows the buffer to it.
 * The encoder then writes into that memory without reallocating, so the returned span points into
 * the buffer.
 */
#include "export/jpeg_encoder.h"

#include <string>

#include "export/turbojpeg_handle.h"

namespace luia {

// Memory from tjAlloc has to be released with tjFree, so the owning pointer uses this deleter.
void JpegBuffer::Free::operator()(std::uint8_t* p) const { tjFree(p); }

bool JpegBuffer::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return true;
    // The old block is freed before the new one is requested, so the two never exist together. On
    // failure data is null and capacity is 0, so the next call tries again.
    data_.reset();
    capacity_ = 0;
    data_.reset(tjAlloc(static_cast<int>(bytes)));
    if (!data_) return false;
    capacity_ = bytes;
    return true;
}

std::size_t jpeg_output_bound(std::size_t width, std::size_t height) {
    if (width > INT32_MAX || height > INT32_MAX) return 0;
    const unsigned long bound = tjBufSize(static_cast<int>(width), static_cast<int>(height), TJSAMP_420);
    // tjBufSize reports an error as -1, and the INT32_MAX limit keeps the bound within the int
    // that tjAlloc takes.
    if (bound == static_cast<unsigned long>(-1) || bound > static_cast<unsigned long>(INT32_MAX)) return 0;
    return bound;
}

Outcome<std::span<const std::uint8_t>> encode_jpeg(RgbaView image, int quality, JpegBuffer& out) {
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    const std::size_t bound = jpeg_output_bound(image.width, image.height);
    if (bound == 0) return fail("the image is too large for the JPEG encoder");
    if (!out.reserve(bound)) return fail("out of memory for the JPEG output");
    TjHandle tj(tjInitCompress());
    if (!tj) return fail(std::string(tjGetErrorStr2(nullptr)));
    unsigned char* buffer = out.data();
    unsigned long size = out.capacity();
    // TJFLAG_NOREALLOC keeps the encoder inside buffer, which reserve sized to the bound. size
    // goes in as the capacity and comes back as the JPEG length, and TJPF_RGBX skips every fourth
    // byte.
    if (tjCompress2(tj.get(), image.pixels, width, 0, height, TJPF_RGBX, &buffer, &size, TJSAMP_420, quality,
                    TJFLAG_NOREALLOC) != 0)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    return std::span<const std::uint8_t>(buffer, size);
}

}  // namespace luia
