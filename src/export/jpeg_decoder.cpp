// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <string>

#include "export/image_decoders.h"

namespace luia {
namespace {

// Warnings (a file cut short, corrupt entropy data) count as failures: the
// library would otherwise fill the missing part with grey. Stray bytes between
// segments are the one exception: many cameras write them, and every pixel
// still decodes exactly.
struct JpegErrors {
    jpeg_error_mgr library;  // first, so that the library's pointer leads back here
    std::jmp_buf stop;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void stop_with_message(j_common_ptr cinfo) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->text);
    std::longjmp(errors->stop, 1);
}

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
        cinfo.err = jpeg_std_error(&errors.library);
        errors.library.error_exit = stop_with_message;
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

}  // namespace

Outcome<ImageInfo> read_jpeg_header(FileBytes file) {
    JpegDecompressor jpeg;
    if (setjmp(jpeg.errors.stop)) return fail(std::string(jpeg.errors.text));
    jpeg.read_header(file);
    return ImageInfo{jpeg.cinfo.image_width, jpeg.cinfo.image_height};
}

Status decode_jpeg(FileBytes file, const ImageInfo& info, std::uint8_t* rgba) {
    JpegDecompressor jpeg;
    if (setjmp(jpeg.errors.stop)) return fail(std::string(jpeg.errors.text));
    jpeg.read_header(file);
    jpeg.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&jpeg.cinfo);
    if (jpeg.cinfo.output_width != info.width || jpeg.cinfo.output_height != info.height)
        return fail(std::string("JPEG image size differs from its header"));
    while (jpeg.cinfo.output_scanline < jpeg.cinfo.output_height) {
        JSAMPROW row = rgba + std::size_t{jpeg.cinfo.output_scanline} * info.width * 4;
        jpeg_read_scanlines(&jpeg.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&jpeg.cinfo);
    return {};
}

}  // namespace luia
