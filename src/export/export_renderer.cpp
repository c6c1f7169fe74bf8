#include "export/export_renderer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "export/exif_orientation.h"
#include "export/image_decoders.h"
#include "export/image_format.h"
#include "export/orientation.h"
#include "export/pixel_pipeline.h"

namespace luia {
namespace {

constexpr const char* NOT_EXPORTABLE = "Formato ainda nao exportavel.";
constexpr const char* OPEN_FAILED = "Nao consegui abrir uma foto para exportacao: ";
constexpr const char* IDENTIFY_FAILED = "Nao consegui identificar o formato da foto: ";
constexpr const char* PREPARE_FAILED = "Nao consegui preparar uma foto para exportacao: ";
constexpr const char* ORIENTATION_FAILED = "Nao consegui ler a orientacao da foto: ";
constexpr const char* CREATE_FAILED = "Nao consegui criar o arquivo exportado: ";
constexpr const char* SAVE_FAILED = "Nao consegui salvar uma foto exportada: ";
constexpr const char* OUT_OF_MEMORY = "out of memory";

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::unexpected<std::string> fail_with(const char* lead, std::string_view detail) { return fail(lead + std::string(detail)); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

struct PhotoFile {
    ImageFormat format = ImageFormat::none;
    FileBytes bytes;
};

// Steps 2 to 4 up to the decoder: open, recognise the format from the first
// bytes (the name's extension as fallback), read the whole file.
Outcome<PhotoFile> read_photo_file(const std::filesystem::path& path, ByteBuffer& buffer) {
    InputFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail_with(OPEN_FAILED, errno_text(errno));

    std::uint8_t head[16];
    const std::size_t head_size = std::fread(head, 1, sizeof head, file.get());
    if (std::ferror(file.get())) return fail_with(IDENTIFY_FAILED, errno_text(errno));
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return fail_with(IDENTIFY_FAILED, errno_text(errno));
    ImageFormat format = format_from_signature({head, head_size});
    if (format == ImageFormat::none) format = format_from_extension(path);

    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) return fail_with(PREPARE_FAILED, errno_text(errno));
    const std::size_t size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    std::uint8_t* data = buffer.reserve(std::max<std::size_t>(size, 1));
    if (!data) return fail_with(PREPARE_FAILED, OUT_OF_MEMORY);
    const std::size_t read = std::fread(data, 1, size, file.get());
    if (std::ferror(file.get())) return fail_with(PREPARE_FAILED, errno_text(errno));
    return PhotoFile{format, FileBytes(data, read)};
}

// Steps 10 to 12: create the target, write the encoded bytes and close it.
Status write_export_file(const std::filesystem::path& target, std::span<const std::uint8_t> encoded) {
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return fail_with(CREATE_FAILED, errno_text(errno));
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), out) == encoded.size();
    const int write_error = errno;
    if (std::fclose(out) != 0 || !written) return fail_with(SAVE_FAILED, errno_text(written ? errno : write_error));
    return {};
}

// Steps 6 to 9 and the encoding of step 11, strip by strip: the upright rows
// of one strip are decoded (or, when the orientation changes the row order,
// copied from the whole decoded image), rendered and handed to the encoder
// while they are still in the cache.
Outcome<std::span<const std::uint8_t>> encode_upright_jpeg(const PhotoFile& file, const ImageInfo& info,
                                                          int orientation, const ManualEditSettings& settings,
                                                          RenderScratch& scratch) {
    std::unique_ptr<RowDecoder> rows;
    if (keeps_row_order(orientation)) {
        auto opened = open_row_decoder(file.format, file.bytes, info);
        if (!opened) return fail_with(OPEN_FAILED, opened.error());
        rows = std::move(*opened);
    }
    RgbaView stored{nullptr, info.width, info.height};
    if (!rows) {
        stored.pixels = scratch.decoded.reserve(info.width * info.height * 4);
        if (!stored.pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
        if (auto done = decode_image(file.format, file.bytes, info, stored.pixels); !done)
            return fail_with(OPEN_FAILED, done.error());
    }
    const RgbaView upright = upright_view(orientation, stored);
    std::uint8_t* strip_pixels = scratch.strip.reserve(upright.width * STRIP_ROWS * 4);
    if (!strip_pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
    const PixelLook look = make_pixel_look(settings, upright.width);

    JpegStripEncoder encoder(scratch.jpeg);
    for (std::size_t y = 0; y < upright.height; y += STRIP_ROWS) {
        const RgbaView strip{strip_pixels, upright.width, std::min(STRIP_ROWS, upright.height - y)};
        if (rows) {
            if (auto read = rows->read_rows(strip.pixels, strip.height); !read)
                return fail_with(OPEN_FAILED, read.error());
            if (orientation == 2) mirror_rows(strip);
        } else {
            copy_upright_rows(orientation, stored, y, strip);
        }
        render_export_pixels(RgbaStrip{strip, y, upright.height}, look);
        // Started after the first strip decoded, so that a file that cannot
        // be decoded fails as such.
        if (y == 0) {
            if (auto started = encoder.start(upright.width, upright.height, EXPORT_JPEG_QUALITY); !started)
                return fail_with(SAVE_FAILED, started.error());
        }
        if (auto written = encoder.write_rows(strip); !written) return fail_with(SAVE_FAILED, written.error());
    }
    auto encoded = encoder.finish();
    if (!encoded) return fail_with(SAVE_FAILED, encoded.error());
    return encoded;
}

}  // namespace

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target, RenderScratch& scratch) {
    if (std::find(EXPORTABLE_EXTENSIONS.begin(), EXPORTABLE_EXTENSIONS.end(), photo.extension) ==
        EXPORTABLE_EXTENSIONS.end())
        return fail(NOT_EXPORTABLE);

    auto file = read_photo_file(std::filesystem::path(photo.path), scratch.file);
    if (!file) return std::unexpected(file.error());

    auto info = read_image_header(file->format, file->bytes);
    if (!info) return fail_with(PREPARE_FAILED, info.error());

    auto orientation = read_orientation(file->format, file->bytes);
    if (!orientation) return fail_with(ORIENTATION_FAILED, orientation.error());

    auto encoded = encode_upright_jpeg(*file, *info, *orientation, settings, scratch);
    if (!encoded) return std::unexpected(encoded.error());
    return write_export_file(target, *encoded);
}

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target) {
    RenderScratch scratch;
    return render_export_photo(photo, settings, target, scratch);
}

}  // namespace luia
