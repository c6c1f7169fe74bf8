#include <png.h>
#include <algorithm>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include "image/image_codec.h"

// libpng reports errors by longjmp to the setjmp of the calling function.
// Every object with a destructor is therefore created before that setjmp,
// and nothing between setjmp and the libpng calls needs unwinding.

namespace luia {
namespace {

constexpr std::size_t MAX_DEFLATE_RATIO = 1032;
// zlib's window and state, the chunk read buffer, the palette and libpng's
// own structures.
constexpr std::size_t PNG_INFLATE_BYTES = std::size_t{64} << 10;

// The file is read as libpng asks for its bytes, never held whole.
struct PngSource {
    ImageSource file;
    std::uint64_t pos = 0;
    std::string error;
    std::string read_error;
};

// False, with the text in read_error, when the bytes are not all there.
// Nothing past the size the file had when it was opened is read, as when
// the file was read whole at that size.
bool read_from_source(PngSource& src, png_bytep out, png_size_t length) {
    if (length > src.file.size() - src.pos) {
        src.read_error = "the PNG data is cut short";
        return false;
    }
    auto read = src.file.read_at(src.pos, out, length);
    if (!read || *read < length) {
        src.read_error = read ? std::string("the PNG data is cut short") : read.error();
        return false;
    }
    src.pos += length;
    return true;
}

void on_error(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (!read_from_source(*src, out, length)) png_error(png, src->read_error.c_str());
}

// Owns the read and info structures.
class PngReader {
  public:
    explicit PngReader(PngSource& source) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!ok()) return;
        png_set_read_fn(png_, &source, on_read);
        png_set_chunk_malloc_max(png_, static_cast<png_alloc_size_t>(std::max<std::uint64_t>(source.file.size(), 1)));
        // The pixels need only the palette and its transparency: every other
        // ancillary chunk, known or not, is skipped unread rather than held
        // (the EXIF block is read apart from the decoder). libpng takes a
        // length beyond the limit above as a mere warning and would hold it;
        // the chunks it still reads have buffers of their own fixed size.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ok() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Expands every layout to 8-bit RGBA: palette and low bit depths widen,
// transparency becomes alpha, 16 bits scale down with rounding, grey fills
// three channels, and a missing alpha is 255.
void request_rgba8(png_structp png, png_infop info) {
    const int color = png_get_color_type(png, info);
    png_set_expand(png);
    if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Reads the header, checks the size and asks for 8-bit RGBA. Only inside
// the setjmp of the reader.
void start_rgba8(const PngReader& reader, const ImageInfo& info) {
    png_read_info(reader.png(), reader.info());
    if (png_get_image_width(reader.png(), reader.info()) != info.width ||
        png_get_image_height(reader.png(), reader.info()) != info.height)
        png_error(reader.png(), "the PNG size changed while it was decoded");
    request_rgba8(reader.png(), reader.info());
    if (png_get_rowbytes(reader.png(), reader.info()) != info.width * 4)
        png_error(reader.png(), "the PNG layout cannot be read as 8-bit RGBA");
}

class PngRowDecoder final : public RowDecoder {
  public:
    explicit PngRowDecoder(const ImageSource& file) : source_{file, 0, {}, {}}, reader_(source_) {}

    // False when the rows are interlaced and need the whole image.
    Outcome<bool> start(const ImageInfo& info) {
        if (!reader_.ok()) return fail("the PNG decoder could not start");
        width_ = info.width;
        if (setjmp(png_jmpbuf(reader_.png()))) return fail(source_.error);
        start_rgba8(reader_, info);
        return png_get_interlace_type(reader_.png(), reader_.info()) == PNG_INTERLACE_NONE;
    }

    Status read_rows(std::uint8_t* rgba, std::size_t rows) override {
        if (setjmp(png_jmpbuf(reader_.png()))) return fail(source_.error);
        for (std::size_t y = 0; y < rows; ++y) png_read_row(reader_.png(), rgba + y * width_ * 4, nullptr);
        return {};
    }

  private:
    PngSource source_;
    PngReader reader_;
    std::size_t width_ = 0;
};

Outcome<ImageInfo> read_png_header(const ImageSource& file) {
    PngSource source{file, 0, {}, {}};
    PngReader reader(source);
    if (!reader.ok()) return fail("the PNG decoder could not start");
    if (setjmp(png_jmpbuf(reader.png()))) return fail(source.error);
    png_read_info(reader.png(), reader.info());
    ImageInfo info{png_get_image_width(reader.png(), reader.info()), png_get_image_height(reader.png(), reader.info())};
    // The decoder keeps two stored rows; deflate packs at most 1032 bytes
    // into one, so the stored rows (a filter byte each) bound the file.
    const std::size_t stored_row = png_get_rowbytes(reader.png(), reader.info()) + 1;
    info.decoder_bytes = 2 * stored_row + PNG_INFLATE_BYTES;
    info.min_file_bytes = stored_row * info.height / MAX_DEFLATE_RATIO;
    return info;
}

Outcome<std::unique_ptr<RowDecoder>> open_png_rows(const ImageSource& file, const ImageInfo& info) {
    auto decoder = std::make_unique<PngRowDecoder>(file);
    auto rows = decoder->start(info);
    if (!rows) return std::unexpected(rows.error());
    if (!*rows) return nullptr;
    return decoder;
}

Status decode_png(const ImageSource& file, const ImageInfo& info, std::uint8_t* rgba, ByteBuffer&) {
    PngSource source{file, 0, {}, {}};
    PngReader reader(source);
    if (!reader.ok()) return fail("the PNG decoder could not start");
    std::vector<png_bytep> rows(info.height);
    for (std::size_t y = 0; y < info.height; ++y) rows[y] = rgba + y * info.width * 4;
    if (setjmp(png_jmpbuf(reader.png()))) return fail(source.error);
    start_rgba8(reader, info);
    png_read_image(reader.png(), rows.data());
    return {};
}

}  // namespace

const ImageCodec PNG_CODEC{
    .format = ImageFormat::png,
    .read_header = read_png_header,
    .open_rows = open_png_rows,
    .decode_whole = decode_png,
};

}  // namespace luia
