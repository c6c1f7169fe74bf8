#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "export/pixel_pipeline.h"
#include "model/outcome.h"

namespace luia {

inline constexpr int EXPORT_JPEG_QUALITY = 92;

// Output memory of the encoder, kept from photo to photo.
class JpegBuffer {
public:
    // Room for the largest JPEG of this size; false when it cannot be had.
    bool reserve(std::size_t bytes);
    std::uint8_t* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t capacity_ = 0;
};

// The most bytes that encode_jpeg can write for an image of this size, or 0
// when the encoder cannot take it.
std::size_t jpeg_output_bound(std::size_t width, std::size_t height);

// Baseline JPEG of the R, G and B bytes of image (alpha is not read), with
// 4:2:0 chroma and no metadata. The bytes live in out until the next call.
Outcome<std::span<const std::uint8_t>> encode_jpeg(RgbaView image, int quality, JpegBuffer& out);

}  // namespace luia
