#include "image/jpeg_errors.h"

#include <jerror.h>

#include <algorithm>
#include <memory>
#include <string>

#include "image/cmyk_pixels.h"
#include "image/image_decoders.h"

namespace luia {
namespace {

// Warnings (a file cut short, corrupt entropy data) count as failures: the
// library would otherwise fill the missing part with grey. Stray bytes between
// segments are the one exception: many cameras write them, and every pixel
// still decodes exactly.
void stop_on_warning(j_common_ptr cinfo, int msg_level) {
    const bool warning = msg_level < 0;
    if (warning && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) stop_with_message(cinfo);
}

// What decoded before the damage is kept, the rest grey, as the web view
// itself would draw the file.
void keep_on_warning(j_common_ptr, int) {}

enum class JpegWarnings { stop, keep };

std::size_t scaled_side(std::size_t side, unsigned eighths) { return (side * eighths + 7) / 8; }

// The strongest reduction whose image keeps a shorter side of at least
// short_side; of the reductions that give that size (small images), the
// mildest, whose IDCT reads the most coefficients.
unsigned jpeg_scale_eighths(std::size_t width, std::size_t height, int short_side) {
    const auto target = static_cast<std::size_t>(std::max(short_side, 0));
    unsigned chosen = 8;
    for (unsigned eighths = 1; eighths < 8 && chosen == 8; ++eighths)
        if (std::min(scaled_side(width, eighths), scaled_side(height, eighths)) >= target) chosen = eighths;
    const auto same_size = [&](unsigned eighths) {
        return scaled_side(width, eighths) == scaled_side(width, chosen) &&
               scaled_side(height, eighths) == scaled_side(height, chosen);
    };
    for (unsigned eighths = 8; eighths > chosen; --eighths)
        if (same_size(eighths)) return eighths;
    return chosen;
}

// A decompressor whose errors, and the warnings that matter, jump back to
// the setjmp on `errors.stop` with the library's text.
struct JpegDecompressor {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};

    explicit JpegDecompressor(JpegWarnings warnings = JpegWarnings::stop) {
        cinfo.err = stopping_errors(errors);
        errors.library.emit_message = warnings == JpegWarnings::stop ? stop_on_warning : keep_on_warning;
    }
    ~JpegDecompressor() { jpeg_destroy_decompress(&cinfo); }  // also safe before jpeg_create_decompress
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Only inside the setjmp on `errors.stop`.
    void read_header(FileBytes file) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
    }
};

class JpegRowDecoder final : public RowDecoder {
public:
    explicit JpegRowDecoder(JpegWarnings warnings) : jpeg_(warnings) {}

    Status read_header(FileBytes file) {
        if (setjmp(jpeg_.errors.stop)) return fail(std::string(jpeg_.errors.text));
        jpeg_.read_header(file);
        // The library turns YCCK into CMYK but neither into RGB.
        cmyk_ = jpeg_.cinfo.jpeg_color_space == JCS_CMYK || jpeg_.cinfo.jpeg_color_space == JCS_YCCK;
        jpeg_.cinfo.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_RGBA;
        return {};
    }

    std::size_t image_width() const { return jpeg_.cinfo.image_width; }
    std::size_t image_height() const { return jpeg_.cinfo.image_height; }

    // After read_header: decoding starts at eighths/8 of the image's size, the
    // IDCT doing the scaling; the rows then have the given size.
    Status start(unsigned eighths, ImageSize expected) {
        if (setjmp(jpeg_.errors.stop)) return fail(std::string(jpeg_.errors.text));
        jpeg_.cinfo.scale_num = eighths;
        jpeg_.cinfo.scale_denom = 8;
        jpeg_start_decompress(&jpeg_.cinfo);
        if (jpeg_.cinfo.output_width != expected.width || jpeg_.cinfo.output_height != expected.height)
            return fail(std::string("JPEG image size differs from its header"));
        return {};
    }

    Status read_rows(std::uint8_t* rgba, std::size_t rows) override {
        jpeg_decompress_struct& cinfo = jpeg_.cinfo;
        if (setjmp(jpeg_.errors.stop)) return fail(std::string(jpeg_.errors.text));
        const std::size_t stride = std::size_t{cinfo.output_width} * 4;
        for (std::size_t done = 0; done < rows;) {
            JSAMPROW row[ROWS_PER_CALL];
            const std::size_t want = std::min(rows - done, ROWS_PER_CALL);
            for (std::size_t i = 0; i < want; ++i) row[i] = rgba + (done + i) * stride;
            const JDIMENSION got = jpeg_read_scanlines(&cinfo, row, static_cast<JDIMENSION>(want));
            if (got == 0) return fail(std::string("the JPEG data ended before its last row"));
            if (cmyk_) cmyk_row_to_rgba(row[0], got * std::size_t{cinfo.output_width}, cinfo.saw_Adobe_marker);
            done += got;
        }
        if (cinfo.output_scanline == cinfo.output_height) jpeg_finish_decompress(&cinfo);
        return {};
    }

private:
    static constexpr std::size_t ROWS_PER_CALL = 16;
    JpegDecompressor jpeg_;
    bool cmyk_ = false;
};

// From the header read up to the first scan. A file of several scans
// (progressive, or one component per scan) is held by the decoder as the
// coefficients of the whole image; every file needs some rows of each
// component on their way to colour conversion. With Huffman coding, every
// 8 x 8 block of a component costs at least one bit.
ImageInfo jpeg_image_info(const jpeg_decompress_struct& cinfo) {
    ImageInfo info{cinfo.image_width, cinfo.image_height};
    std::size_t coefficients = 0, largest_blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const auto round_up = [](std::size_t n, std::size_t step) { return (n + step - 1) / step * step; };
        coefficients += round_up(comp.width_in_blocks, comp.h_samp_factor) *
                        round_up(comp.height_in_blocks, comp.v_samp_factor) * sizeof(JBLOCK);
        largest_blocks = std::max<std::size_t>(largest_blocks, std::size_t{comp.width_in_blocks} * comp.height_in_blocks);
    }
    const std::size_t padded_width = static_cast<std::size_t>(cinfo.max_h_samp_factor) * DCTSIZE *
                                     ((cinfo.image_width + cinfo.max_h_samp_factor * DCTSIZE - 1) /
                                      (cinfo.max_h_samp_factor * DCTSIZE));
    const std::size_t rows = padded_width * cinfo.max_v_samp_factor * DCTSIZE * cinfo.num_components * 4;
    info.decoder_bytes = rows + (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo)) ? coefficients : 0);
    info.min_file_bytes = cinfo.arith_code ? 0 : largest_blocks / 8;
    return info;
}

}  // namespace

Outcome<ImageInfo> read_jpeg_header(FileBytes file) {
    JpegDecompressor jpeg;
    if (setjmp(jpeg.errors.stop)) return fail(std::string(jpeg.errors.text));
    jpeg.read_header(file);
    return jpeg_image_info(jpeg.cinfo);
}

bool jpeg_inks_inverted(FileBytes file) {
    JpegDecompressor jpeg;
    if (setjmp(jpeg.errors.stop)) return true;
    jpeg.read_header(file);
    return jpeg.cinfo.saw_Adobe_marker;
}

Outcome<std::unique_ptr<RowDecoder>> open_jpeg_rows(FileBytes file, const ImageInfo& info) {
    auto decoder = std::make_unique<JpegRowDecoder>(JpegWarnings::stop);
    if (auto read = decoder->read_header(file); !read) return std::unexpected(read.error());
    if (auto started = decoder->start(8, {info.width, info.height}); !started) return std::unexpected(started.error());
    return decoder;
}

ImageSize jpeg_scaled_size(std::size_t width, std::size_t height, int short_side) {
    const unsigned eighths = jpeg_scale_eighths(width, height, short_side);
    return {scaled_side(width, eighths), scaled_side(height, eighths)};
}

Outcome<ScaledJpegRows> open_scaled_jpeg_rows(FileBytes file, int short_side) {
    auto decoder = std::make_unique<JpegRowDecoder>(JpegWarnings::keep);
    if (auto read = decoder->read_header(file); !read) return std::unexpected(read.error());
    const std::size_t width = decoder->image_width(), height = decoder->image_height();
    if (width == 0 || height == 0 || width > MAX_IMAGE_PIXELS / height)
        return fail(std::string("the image size is out of range"));
    const ImageSize size = jpeg_scaled_size(width, height, short_side);
    if (auto started = decoder->start(jpeg_scale_eighths(width, height, short_side), size); !started)
        return std::unexpected(started.error());
    return ScaledJpegRows{std::move(decoder), size};
}

}  // namespace luia
