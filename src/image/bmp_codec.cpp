#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/bmp_layout.h"
#include "image/byte_buffer.h"
#include "image/image_codec.h"

namespace luia {
namespace {

constexpr const char* CUT_SHORT = "the BMP data is cut short";
constexpr const char* RUNS_OUTSIDE = "the BMP run-length data runs outside the image";
// Stored rows read from the file at once when the rows are read where they lie.
constexpr std::size_t ROWS_PER_READ = 16;
// The headers, the masks after them and the largest palette lie within these
// first bytes of any file that holds them.
constexpr std::size_t HEAD_BYTES = 14 + 124 + 16 + 256 * 4;

using Rgba = std::array<std::uint8_t, 4>;

struct Palette {
    std::array<Rgba, 256> colors{};
    std::size_t count = 0;
};

// 0..max to 0..255, rounded to the nearest value.
inline std::uint8_t scale_to_byte(std::uint32_t value, std::uint32_t max) {
    return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max / 2) / max);
}

// The scaled value of each possible channel value, for channels of up to 16
// bits; wider ones are scaled pixel by pixel. An absent alpha channel reads 255.
class ChannelScale {
  public:
    explicit ChannelScale(BmpChannel channel) : channel_(channel) {
        table_.resize(table_bytes(channel));
        for (std::uint32_t v = 0; v < table_.size(); ++v) table_[v] = scale_to_byte(v, channel.max);
    }
    static std::size_t table_bytes(BmpChannel channel) {
        return channel.max > 0 && channel.max <= 0xFFFF ? std::size_t{channel.max} + 1 : 0;
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (channel_.max == 0) return 255;
        const std::uint32_t value = (pixel >> channel_.shift) & channel_.max;
        return table_.empty() ? scale_to_byte(value, channel_.max) : table_[value];
    }

  private:
    BmpChannel channel_;
    std::vector<std::uint8_t> table_;
};

inline std::uint32_t read_le(const std::uint8_t* p, unsigned bytes) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value |= std::uint32_t{p[i]} << (8 * i);
    return value;
}

inline unsigned index_at(const std::uint8_t* row, std::size_t x, unsigned bits) {
    const std::size_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

std::string index_text(unsigned index, std::size_t colors) {
    return "a BMP pixel names color " + std::to_string(index) + " of a palette of " + std::to_string(colors);
}

bool is_run_length(const BmpLayout& layout) {
    return layout.pixels == BmpPixels::rle8 || layout.pixels == BmpPixels::rle4;
}

Outcome<Palette> read_palette(const BmpLayout& layout, FileBytes file) {
    Palette palette;
    palette.count = layout.colors;
    if (layout.palette_start + layout.colors * layout.palette_entry > file.size()) return fail(CUT_SHORT);
    for (std::size_t i = 0; i < layout.colors; ++i) {
        const std::uint8_t* bgr = file.data() + layout.palette_start + i * layout.palette_entry;
        palette.colors[i] = {bgr[2], bgr[1], bgr[0], 255};
    }
    return palette;
}

// One stored row of an uncompressed image into width RGBA pixels.
class RowConverter {
  public:
    RowConverter(const BmpLayout& layout, const Palette& palette)
        : layout_(layout),
          palette_(palette),
          red_(layout.channels[0]),
          green_(layout.channels[1]),
          blue_(layout.channels[2]),
          alpha_(layout.channels[3]) {}

    Status convert(const std::uint8_t* row, std::uint8_t* out) const {
        const std::size_t width = layout_.width;
        switch (layout_.pixels) {
            case BmpPixels::indexed:
                for (std::size_t x = 0; x < width; ++x, out += 4) {
                    const unsigned index = index_at(row, x, layout_.bits);
                    if (index >= palette_.count) return fail(index_text(index, palette_.count));
                    std::memcpy(out, palette_.colors[index].data(), 4);
                }
                return {};
            case BmpPixels::bgr24:
                for (std::size_t x = 0; x < width; ++x, row += 3, out += 4) {
                    out[0] = row[2];
                    out[1] = row[1];
                    out[2] = row[0];
                    out[3] = 255;
                }
                return {};
            default: {
                const unsigned bytes = layout_.bits / 8;
                for (std::size_t x = 0; x < width; ++x, row += bytes, out += 4) {
                    const std::uint32_t pixel = read_le(row, bytes);
                    out[0] = red_(pixel);
                    out[1] = green_(pixel);
                    out[2] = blue_(pixel);
                    out[3] = alpha_(pixel);
                }
                return {};
            }
        }
    }

  private:
    const BmpLayout& layout_;
    const Palette& palette_;
    ChannelScale red_, green_, blue_, alpha_;
};

// The stored row of an upright row, and the upright row of a stored one.
std::size_t other_row(const BmpLayout& layout, std::size_t row) {
    return layout.top_down ? row : layout.height - 1 - row;
}

std::uint8_t* output_row(const BmpLayout& layout, std::uint8_t* rgba, std::size_t stored_row) {
    return rgba + other_row(layout, stored_row) * layout.width * 4;
}

// Sizes that the headers promise and a file of file_size bytes does not
// hold: cut short. The last row's padding may be missing; its pixels may not.
Status check_held(const BmpLayout& layout, std::uint64_t file_size) {
    if (layout.file_size > file_size || layout.pixel_offset > file_size ||
        layout.image_size > file_size - layout.pixel_offset)
        return fail(CUT_SHORT);
    if (is_run_length(layout)) return {};
    const std::uint64_t held = file_size - layout.pixel_offset;
    if (held < layout.row_bytes() || (held - layout.row_bytes()) / layout.stride() < layout.height - 1)
        return fail(CUT_SHORT);
    return {};
}

Status decode_uncompressed(const BmpLayout& layout, FileBytes file, const Palette& palette, std::uint8_t* rgba) {
    const std::size_t stride = layout.stride();
    const RowConverter converter(layout, palette);
    // Top row first, as rows read from the file go, so that both report the
    // same first fault.
    for (std::size_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* stored = file.data() + layout.pixel_offset + other_row(layout, y) * stride;
        if (auto done = converter.convert(stored, rgba + y * layout.width * 4); !done) return done;
    }
    return {};
}

// Runs of one color, literal runs, end-of-line, delta and end-of-image codes;
// pixels that the codes skip stay transparent black.
Status decode_run_length(const BmpLayout& layout, FileBytes file, const Palette& palette, std::uint8_t* rgba) {
    std::memset(rgba, 0, layout.width * layout.height * 4);
    const bool nibbles = layout.pixels == BmpPixels::rle4;
    const std::size_t width = layout.width, height = layout.height, end = file.size();
    std::size_t pos = layout.pixel_offset, x = 0, y = 0;
    // count pixels at (x, y); the i-th takes its index from index_of(i).
    const auto put = [&](std::size_t count, auto index_of) -> Status {
        if (y >= height || count > width - x) return fail(RUNS_OUTSIDE);
        std::uint8_t* out = output_row(layout, rgba, y) + x * 4;
        for (std::size_t i = 0; i < count; ++i, out += 4) {
            const unsigned index = index_of(i);
            if (index >= palette.count) return fail(index_text(index, palette.count));
            std::memcpy(out, palette.colors[index].data(), 4);
        }
        x += count;
        return {};
    };
    while (true) {
        if (pos > end || end - pos < 2) {
            if (y >= height) return {};  // every row is there, only the end code is missing
            return fail(CUT_SHORT);
        }
        const unsigned count = file[pos], code = file[pos + 1];
        pos += 2;
        if (count > 0) {
            const auto run = [&](std::size_t i) { return nibbles ? (i % 2 ? code & 15 : code >> 4) : code; };
            if (auto done = put(count, run); !done) return done;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return {};
        } else if (code == 2) {
            if (end - pos < 2) return fail(CUT_SHORT);
            x += file[pos];
            y += file[pos + 1];
            pos += 2;
            if (x > width || y > height) return fail(RUNS_OUTSIDE);
        } else {
            const std::size_t bytes = nibbles ? (code + 1) / 2 : code;
            if (end - pos < bytes) return fail(CUT_SHORT);
            const std::uint8_t* literal = file.data() + pos;
            const auto index_of = [&](std::size_t i) -> unsigned {
                return nibbles ? (i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4) : literal[i];
            };
            if (auto done = put(code, index_of); !done) return done;
            pos += (bytes + 1) / 2 * 2;  // literal runs end on a 16-bit boundary
        }
    }
}

// The rows of an uncompressed image read from the file where they lie, a
// few stored rows at a time, top row first: a bottom-up file is read from
// its end backwards.
class BmpFileRows final : public RowDecoder {
  public:
    BmpFileRows(const ImageSource& file, const BmpLayout& layout, const Palette& palette)
        : file_(file), layout_(layout), palette_(palette), converter_(layout_, palette_) {}

    Status read_rows(std::uint8_t* rgba, std::size_t rows) override {
        const std::size_t stride = layout_.stride();
        for (std::size_t count; rows > 0; rows -= count, next_ += count) {
            count = std::min({rows, ROWS_PER_READ, layout_.height - next_});
            if (count == 0) return fail("no rows are left in the BMP image");
            // The lowest stored row of these, and their bytes up to the last pixel.
            const std::size_t first = layout_.top_down ? next_ : layout_.height - next_ - count;
            const std::size_t bytes = (count - 1) * stride + layout_.row_bytes();
            std::uint8_t* stored = buffer_.reserve(bytes);
            if (!stored) return fail("out of memory");
            const auto read = file_.read_at(layout_.pixel_offset + std::uint64_t{first} * stride, stored, bytes);
            if (!read) return std::unexpected(read.error());
            if (*read < bytes) return fail(CUT_SHORT);
            for (std::size_t i = 0; i < count; ++i, rgba += layout_.width * 4) {
                const std::size_t row = layout_.top_down ? i : count - 1 - i;
                if (auto done = converter_.convert(stored + row * stride, rgba); !done) return done;
            }
        }
        return {};
    }

  private:
    ImageSource file_;
    BmpLayout layout_;
    Palette palette_;
    RowConverter converter_;
    ByteBuffer buffer_;
    std::size_t next_ = 0;  // the next upright row
};

// The first bytes of the source, where the headers and the palette lie.
struct BmpHead {
    std::array<std::uint8_t, HEAD_BYTES> bytes{};
};

Outcome<FileBytes> read_head(const ImageSource& source, BmpHead& head) {
    if (source.in_memory()) return source.bytes();
    auto read = source.read_at(0, head.bytes.data(), head.bytes.size());
    if (!read) return std::unexpected(read.error());
    return FileBytes(head.bytes.data(), *read);
}

Outcome<BmpLayout> layout_of(FileBytes file, const ImageInfo& info) {
    auto layout = read_bmp_layout(file);
    if (!layout) return std::unexpected(layout.error());
    if (layout->width != info.width || layout->height != info.height)
        return fail("the BMP size changed while it was decoded");
    return layout;
}

Outcome<ImageInfo> read_bmp_header(const ImageSource& source) {
    BmpHead head;
    auto bytes = read_head(source, head);
    if (!bytes) return std::unexpected(bytes.error());
    auto layout = read_bmp_layout(*bytes);
    if (!layout) return std::unexpected(layout.error());
    ImageInfo info{layout->width, layout->height};
    // The decoder writes straight into the pixels it hands out, beside its
    // channel tables; the stored rows of an uncompressed image it reads from
    // the file where they lie, a few at a time. The shortest file it decodes:
    // its rows, the last without padding, or one end code.
    const bool runs = is_run_length(*layout);
    info.rows_in_place = !runs;
    for (const BmpChannel& channel : layout->channels) info.decoder_bytes += ChannelScale::table_bytes(channel);
    if (!runs) info.decoder_bytes += ROWS_PER_READ * layout->stride();
    info.min_file_bytes =
        layout->pixel_offset + (runs ? 2 : (layout->height - 1) * layout->stride() + layout->row_bytes());
    return info;
}

// The whole file, for a run-length coded image.
Status decode_bmp(const ImageSource& source, const ImageInfo& info, std::uint8_t* rgba, ByteBuffer& buffer) {
    auto file = read_whole_source(source, buffer);
    if (!file) return std::unexpected(file.error());
    auto layout = layout_of(*file, info);
    if (!layout) return std::unexpected(layout.error());
    if (auto held = check_held(*layout, file->size()); !held) return held;
    auto palette = read_palette(*layout, *file);
    if (!palette) return std::unexpected(palette.error());
    if (is_run_length(*layout)) return decode_run_length(*layout, *file, *palette, rgba);
    return decode_uncompressed(*layout, *file, *palette, rgba);
}

// An uncompressed image's rows where they lie; nullptr for a run-length
// coded one, whose rows lie at no known places.
Outcome<std::unique_ptr<RowDecoder>> open_bmp_rows(const ImageSource& source, const ImageInfo& info) {
    BmpHead head;
    auto bytes = read_head(source, head);
    if (!bytes) return std::unexpected(bytes.error());
    auto layout = layout_of(*bytes, info);
    if (!layout) return std::unexpected(layout.error());
    if (is_run_length(*layout)) return nullptr;
    if (auto held = check_held(*layout, source.size()); !held) return std::unexpected(held.error());
    auto palette = read_palette(*layout, *bytes);
    if (!palette) return std::unexpected(palette.error());
    return std::make_unique<BmpFileRows>(source, *layout, *palette);
}

}  // namespace

const ImageCodec BMP_CODEC{
    .format = ImageFormat::bmp,
    .read_header = read_bmp_header,
    .open_rows = open_bmp_rows,
    .decode_whole = decode_bmp,
};

}  // namespace luia
