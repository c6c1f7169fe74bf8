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

// A decompressor whose errors and warnings that matter jump back to the
// setjmp on `errors.stop` with the library's text.
struct JpegDecompressor {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};

    JpegDecompressor() {
        cinfo.err = stopping_errors(errors);
        errors.library.emit_message = stop_on_warning;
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
    Status start(FileBytes file, const ImageInfo& info) {
        if (setjmp(jpeg_.errors.stop)) return fail(std::string(jpeg_.errors.text));
        jpeg_.read_header(file);
        // The library turns YCCK into CMYK but neither into RGB.
        cmyk_ = jpeg_.cinfo.jpeg_color_space == JCS_CMYK || jpeg_.cinfo.jpeg_color_space == JCS_YCCK;
        jpeg_.cinfo.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_RGBA;
        jpeg_start_decompress(&jpeg_.cinfo);
        if (jpeg_.cinfo.output_width != info.width || jpeg_.cinfo.output_height != info.height)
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
    auto decoder = std::make_unique<JpegRowDecoder>();
    if (auto started = decoder->start(file, info); !started) return std::unexpected(started.error());
    return decoder;
}

}  // namespace luia
