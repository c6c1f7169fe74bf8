#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "image/rgba_view.h"
#include "model/outcome.h"

namespace luia {

inline constexpr int EXPORT_JPEG_QUALITY = 92;

// Output memory of the encoder, kept from photo to photo; it grows as the
// encoded bytes need and keeps what it holds.
class JpegBuffer {
  public:
    // Room for at least `bytes`, the bytes held kept; false when it cannot be had.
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

// How finely the colour is kept: at half the resolution both ways (4:2:0),
// or at every pixel (4:4:4).
enum class JpegChroma { half, full };

// Baseline JPEG of the R, G and B bytes (alpha is not read), with 4:2:0
// chroma unless asked for full, and no metadata, from rows handed over a
// strip at a time from the top. The bytes live in the buffer until it is used
// again.
class JpegStripEncoder {
  public:
    explicit JpegStripEncoder(JpegBuffer& out);
    ~JpegStripEncoder();
    JpegStripEncoder(const JpegStripEncoder&) = delete;
    JpegStripEncoder& operator=(const JpegStripEncoder&) = delete;

    Status start(std::size_t width, std::size_t height, int quality, JpegChroma chroma = JpegChroma::half);
    // The next rows.height rows, as wide as the image.
    Status write_rows(RgbaView rows);
    // After the last row: the whole file.
    Outcome<std::span<const std::uint8_t>> finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The whole image at once, through JpegStripEncoder.
Outcome<std::span<const std::uint8_t>> encode_jpeg(RgbaView image, int quality, JpegBuffer& out,
                                                   JpegChroma chroma = JpegChroma::half);

}  // namespace luia
