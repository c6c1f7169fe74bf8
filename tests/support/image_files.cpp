/*
 * Builds test images and image files in memory. Pattern generators fill RgbaImage buffers of four
 * bytes per pixel; encoders turn them into JPEG, PNG, WebP and BMP bytes through turbojpeg,
 * libjpeg, libpng, libwebp and stb. Editors take a file by value and return it with bytes spliced
 * in, JPEG segments going right after the two-byte start marker. Readers load, decode and compare
 * files, and several helpers throw std::runtime_error when their library or the input fails.
 */
#include "support/image_files.h"

#include <png.h>
#include <turbojpeg.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
// clang-format on
#include <webp/encode.h>
#include <zlib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>

namespace luia::testing {

std::vector<std::uint8_t> RgbaImage::pixel(std::size_t x, std::size_t y) const {
    // No bounds check: x and y must lie inside the image, since the offset is (y * width + x) * 4.
    const auto* p = &pixels[(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage solid_image(std::size_t width, std::size_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a) {
    RgbaImage image{width, height, {}};
    // Appends one four-byte pixel per step; a zero width or height gives an empty buffer.
    for (std::size_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
    return image;
}

RgbaImage photo_like_image(std::size_t width, std::size_t height, std::uint32_t seed) {
    RgbaImage image{width, height, std::vector<std::uint8_t>(width * height * 4)};
    // The same seed yields the same image on every run, since mt19937's sequence is fixed by the
    // standard.
    std::mt19937 rng(seed);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(y * width + x) * 4];
            const std::uint32_t noise = rng();
            // Each channel is a gradient plus noise taken from separate bits of one draw, and none
            // can wrap: red tops out at 199 + 31 = 230, green likewise, blue at 99 + 80 + 63 =
            // 242.
            p[0] = static_cast<std::uint8_t>(x * 200 / width + (noise & 31));
            p[1] = static_cast<std::uint8_t>(y * 200 / height + (noise >> 8 & 31));
            p[2] = static_cast<std::uint8_t>((x + y) * 100 / (width + height) + 80 + (noise >> 16 & 63));
            p[3] = 255;
        }
    }
    return image;
}

RgbaImage quadrant_image(std::size_t width, std::size_t height) {
    RgbaImage image{width, height, std::vector<std::uint8_t>(width * height * 4)};
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // With an odd width or height the middle column or row falls on the right or bottom
            // side, since x >= width / 2 picks it.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            std::uint8_t* p = &image.pixels[(y * width + x) * 4];
            // Top left is red, top right green, bottom left blue and bottom right white, all
            // opaque.
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
            p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
            p[3] = 255;
        }
    }
    return image;
}

namespace {

std::vector<std::uint8_t> compress_jpeg(const RgbaImage& image, int quality, int subsampling, int flags) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets turbojpeg take each row as width * 4 bytes, packed as RgbaImage stores them.
    const int rc = tjCompress2(tj, image.pixels.data(), static_cast<int>(image.width), 0,
                               static_cast<int>(image.height), TJPF_RGBA, &out, &size, subsampling, quality, flags);
    // The handle is destroyed before the check so a failure does not leak it; the output buffer
    // comes from turbojpeg and is released with tjFree after copying.
    tjDestroy(tj);
    if (rc != 0) throw std::runtime_error("test JPEG encoding failed");
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg_file(const RgbaImage& image, int quality) {
    // Full-resolution chroma and sequential coding.
    return compress_jpeg(image, quality, TJSAMP_444, 0);
}

std::vector<std::uint8_t> encode_progressive_jpeg_file(const RgbaImage& image, bool full_chroma) {
    // Fixed quality 92; full_chroma chooses 4:4:4 over 4:2:0 subsampling.
    return compress_jpeg(image, 92, full_chroma ? TJSAMP_444 : TJSAMP_420, TJFLAG_PROGRESSIVE);
}

namespace {

// Four bytes per pixel through libjpeg's own compressor, configured after its
// defaults by `configure`.
std::vector<std::uint8_t> compress_with_libjpeg(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                                std::size_t height, J_COLOR_SPACE in_color_space,
                                                const std::function<void(jpeg_compress_struct&)>& configure) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Only messages are silenced; error_exit keeps libjpeg's default, which ends the process.
    cinfo.err = jpeg_std_error(&errors);
    errors.emit_message = [](j_common_ptr, int) {};  // such as tables too coarse for baseline, asked for
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    // in_color_space must be set before jpeg_set_defaults, which reads it; configure runs
    // afterwards so its choices are not overwritten by the defaults.
    cinfo.in_color_space = in_color_space;
    jpeg_set_defaults(&cinfo);
    configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fed one at a time, each width * 4 bytes into the packed buffer; the const_cast
        // only meets libjpeg's non-const row type.
        JSAMPROW row = const_cast<std::uint8_t*>(pixels.data()) + std::size_t{cinfo.next_scanline} * width * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    // The buffer set up by jpeg_mem_dest outlives the destroyed compressor and is freed after the
    // copy.
    std::free(out);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encode_cmyk_jpeg_file(const RgbaImage& image, CmykJpeg kind) {
    // The inks that print the image's colors with no black, inverted as Adobe files store them.
    const bool adobe = kind != CmykJpeg::plain_cmyk;
    // Worked for red (255, 0, 0): plain CMYK stores (0, 255, 255, 0), while both Adobe kinds store
    // the inverted inks (255, 0, 0, 255).
    std::vector<std::uint8_t> inks(image.pixels.size());
    for (std::size_t i = 0; i < inks.size(); i += 4) {
        for (int c = 0; c < 3; ++c) inks[i + c] = adobe ? image.pixels[i + c] : 255 - image.pixels[i + c];
        inks[i + 3] = adobe ? 255 : 0;
    }
    return compress_with_libjpeg(inks, image.width, image.height, JCS_CMYK, [&](jpeg_compress_struct& cinfo) {
        // Only adobe_ycck converts to YCCK; both Adobe kinds write the Adobe marker and plain CMYK
        // writes none.
        jpeg_set_colorspace(&cinfo, kind == CmykJpeg::adobe_ycck ? JCS_YCCK : JCS_CMYK);
        cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
        jpeg_set_quality(&cinfo, 95, TRUE);
    });
}

std::vector<std::uint8_t> encode_sampled_jpeg_file(const RgbaImage& image, const JpegSampling& sampling,
                                                   JpegCoding coding) {
    return compress_with_libjpeg(image.pixels, image.width, image.height, JCS_EXT_RGBA,
                                 [&](jpeg_compress_struct& cinfo) {
                                     // Quantisation steps above 255 need 16-bit tables, which only the extended process
                                     // has.
                                     const bool extended = coding == JpegCoding::extended;
                                     // force_baseline is off only for extended coding, letting
                                     // quality 20 keep its coarse steps instead of clamping them
                                     // to 255.
                                     jpeg_set_quality(&cinfo, extended ? 20 : 90, extended ? FALSE : TRUE);
                                     for (int c = 0; c < 3; ++c) {
                                         // sampling.h and sampling.v give one factor per
                                         // component, applied to the first three components.
                                         cinfo.comp_info[c].h_samp_factor = sampling.h[c];
                                         cinfo.comp_info[c].v_samp_factor = sampling.v[c];
                                     }
                                     if (coding == JpegCoding::progressive) jpeg_simple_progression(&cinfo);
                                     if (coding == JpegCoding::arithmetic) cinfo.arith_code = TRUE;
                                     if (coding == JpegCoding::scan_per_component) {
                                         // Three scans, each holding one component over
                                         // coefficients 0 to 63, replace the default scan layout.
                                         static const jpeg_scan_info scans[] = {
                                             {1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
                                         cinfo.scan_info = scans;
                                         cinfo.num_scans = 3;
                                     }
                                 });
}

std::vector<std::uint8_t> with_extraneous_bytes(std::vector<std::uint8_t> jpeg) {
    // Walks the segments after the two-byte start marker; each length field is big-endian and
    // counts its own two bytes, so a segment with length bytes 0x00 0x10 moves at by 18.
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        const std::uint8_t marker = jpeg[at + 1];
        // A byte other than 0xFF where a marker should start ends the walk and leads to the throw
        // below.
        if (jpeg[at] != 0xFF) break;
        // Stops at the first frame header; the three excluded codes sit in the same marker range
        // but are not frame headers.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const std::uint8_t stray[] = {0x00, 0x2A, 0x00, 0x2A};
            // The four stray bytes go just before that marker, outside any segment.
            jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), std::begin(stray), std::end(stray));
            return jpeg;
        }
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    }
    throw std::runtime_error("test JPEG without a frame header");
}

namespace {

struct WarningRecorder {
    // jpeg_std_error makes cinfo.err point at this member, and as the first member it shares the
    // recorder's address, which lets the callbacks cast back.
    jpeg_error_mgr library;  // first, so that the library's pointer leads back here
    std::jmp_buf stop;
    std::vector<int> codes;
    std::vector<std::uint8_t> row;
};

}  // namespace

std::vector<int> jpeg_warning_codes(const std::vector<std::uint8_t>& jpeg) {
    WarningRecorder recorder;
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&recorder.library);
    recorder.library.error_exit = [](j_common_ptr c) {
        // A fatal error jumps back to the setjmp below instead of ending the process, so the codes
        // recorded so far are still returned.
        std::longjmp(reinterpret_cast<WarningRecorder*>(c->err)->stop, 1);
    };
    recorder.library.emit_message = [](j_common_ptr c, int level) {
        // libjpeg passes level -1 for warnings; trace messages have level 0 or above and are
        // ignored.
        if (level < 0) reinterpret_cast<WarningRecorder*>(c->err)->codes.push_back(c->err->msg_code);
    };
    // The whole image is decoded, not only the header, so warnings raised in the scan data are
    // recorded too; whether this ends normally or by the jump, the decompressor is destroyed
    // afterwards.
    if (setjmp(recorder.stop) == 0) {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // One row of output_width * output_components bytes, reused for every scanline.
        recorder.row.resize(std::size_t{cinfo.output_width} * static_cast<std::size_t>(cinfo.output_components));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[] = {recorder.row.data()};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return recorder.codes;
}

std::vector<std::uint8_t> with_comment_segments(std::vector<std::uint8_t> jpeg, std::size_t bytes) {
    std::vector<std::uint8_t> comments;
    // Room for the bodies plus four bytes of marker and length per segment: 70000 bytes give
    // segments of 65533 and 4467 and reserve 70000 + 4 + 4.
    comments.reserve(bytes + bytes / 65533 * 4 + 4);
    for (std::size_t left = bytes; left > 0;) {
        // 65533 is the most a body can hold, since the 16-bit length also counts its own two
        // bytes: 65533 + 2 = 65535.
        const std::size_t body = std::min<std::size_t>(left, 65533);
        comments.insert(comments.end(),
                        {0xFF, 0xFE, static_cast<std::uint8_t>((body + 2) >> 8), static_cast<std::uint8_t>(body + 2)});
        // Bodies are filled with the letter c; zero bytes add no segment at all.
        comments.insert(comments.end(), body, static_cast<std::uint8_t>('c'));
        left -= body;
    }
    // Inserted right after the start marker, ahead of every existing segment.
    jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
    return jpeg;
}

std::vector<std::uint8_t> jfif_start() {
    return {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
}

std::vector<std::uint8_t> with_exif_orientation(std::vector<std::uint8_t> jpeg, int orientation) {
    const std::vector<std::uint8_t> tiff = exif_tiff(orientation);
    std::vector<std::uint8_t> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The length counts everything after the two marker bytes, the length field itself included.
    const std::size_t length = app1.size() - 2;
    app1[2] = static_cast<std::uint8_t>(length >> 8);
    app1[3] = static_cast<std::uint8_t>(length);
    // Like the comments, the APP1 segment lands directly after the start marker, before any
    // segment already there.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

namespace {

void append_png(png_structp png, png_bytep data, png_size_t length) {
    // png_set_write_fn below passes the output vector as the io pointer, so every written block is
    // appended to it.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<std::uint8_t> encode_png_file(const RgbaImage& image, PngLayout layout) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are destroyed before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("test PNG encoding failed");
    }
    png_set_write_fn(png, &out, append_png, nullptr);
    const auto w = static_cast<png_uint_32>(image.width), h = static_cast<png_uint_32>(image.height);
    std::vector<std::vector<std::uint8_t>> rows(image.height);
    // Reads channel c of a source pixel; every layout derives its rows from these values.
    auto src = [&](std::size_t x, std::size_t y, int c) { return image.pixels[(y * image.width + x) * 4 + c]; };
    switch (layout) {
        case PngLayout::rgba8:
        case PngLayout::rgb8: {
            const bool alpha = layout == PngLayout::rgba8;
            png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            for (std::size_t y = 0; y < image.height; ++y)
                for (std::size_t x = 0; x < image.width; ++x)
                    for (int c = 0; c < (alpha ? 4 : 3); ++c) rows[y].push_back(src(x, y, c));
            break;
        }
        case PngLayout::rgb16:
            // Each 8-bit value v is stored as the 16-bit value v * 257 + 100.
            png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            for (std::size_t y = 0; y < image.height; ++y)
                for (std::size_t x = 0; x < image.width; ++x)
                    for (int c = 0; c < 3; ++c) {
                        // Worked: 0 becomes 100 and 200 becomes 51500, while 255 would give 65635
                        // and is clamped to 65535; the high byte goes first, as PNG stores 16-bit
                        // samples.
                        const unsigned v = std::min(65535u, src(x, y, c) * 257u + 100u);
                        rows[y].push_back(static_cast<std::uint8_t>(v >> 8));
                        rows[y].push_back(static_cast<std::uint8_t>(v));
                    }
            break;
        case PngLayout::grey8:
        case PngLayout::grey_alpha8: {
            const bool alpha = layout == PngLayout::grey_alpha8;
            png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            for (std::size_t y = 0; y < image.height; ++y)
                for (std::size_t x = 0; x < image.width; ++x) {
                    // Grey takes the red channel only; green and blue are dropped.
                    rows[y].push_back(src(x, y, 0));
                    if (alpha) rows[y].push_back(src(x, y, 3));
                }
            break;
        }
        case PngLayout::palette_with_transparency: {
            // Palette entry i is the i-th distinct color; alpha from tRNS.
            std::vector<png_color> palette;
            std::vector<png_byte> alpha;
            for (std::size_t y = 0; y < image.height; ++y)
                for (std::size_t x = 0; x < image.width; ++x) {
                    const png_color c{src(x, y, 0), src(x, y, 1), src(x, y, 2)};
                    std::size_t i = 0;
                    // Linear search for an entry matching both color and alpha, so two pixels of
                    // one color but different alpha get separate entries.
                    while (i < palette.size() && !(palette[i].red == c.red && palette[i].green == c.green &&
                                                   palette[i].blue == c.blue && alpha[i] == src(x, y, 3)))
                        ++i;
                    if (i == palette.size()) palette.push_back(c), alpha.push_back(src(x, y, 3));
                    // The index is written as one byte, so the image must hold at most 256
                    // distinct color and alpha pairs.
                    rows[y].push_back(static_cast<std::uint8_t>(i));
                }
            // Header, palette and tRNS are set only after the scan, once the palette size is
            // known.
            png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
            break;
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_info(png, info);
    // png_write_image handles the Adam7 passes itself for the interlaced rgb16 layout, so rows
    // stay in full-image order.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> encode_webp_file(const RgbaImage& image) {
    WebPConfig config;
    WebPPicture picture;
    WebPMemoryWriter writer;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) throw std::runtime_error("WebP version mismatch");
    config.lossless = 1;
    config.exact = 1;  // keep the color of transparent pixels
    picture.use_argb = 1;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPPictureImportRGBA(&picture, image.pixels.data(), static_cast<int>(image.width * 4)) &&
                    WebPEncode(&config, &picture);
    // The picture is freed and the bytes copied out of the memory writer before it is cleared, so
    // both are released on failure too; only then is the result checked.
    WebPPictureFree(&picture);
    std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw std::runtime_error("test WebP encoding failed");
    return bytes;
}

namespace {

void put_le32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void append_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> exif_tiff(int orientation) {
    // Big-endian TIFF: header, IFD0 with one entry (0x0112, SHORT, 1, value), no next IFD.
    return {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation),
            0,   0,   0, 0,  0, 0};
}

std::vector<std::uint8_t> webp_with_exif(const std::vector<std::uint8_t>& simple, const RgbaImage& image,
                                         int orientation, std::size_t claimed_extra) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W',  'E', 'B', 'P',
                                     'V', 'P', '8', 'X', 10, 0, 0, 0, 0x08, 0,   0,   0};
    // Canvas width and height minus one, each as three little-endian bytes.
    for (std::size_t v : {image.width - 1, image.height - 1})
        for (int i = 0; i < 3; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    // Skips the simple file's twelve-byte RIFF header and keeps its image chunk as it is.
    out.insert(out.end(), simple.begin() + 12, simple.end());  // the image chunk
    const std::vector<std::uint8_t> tiff = exif_tiff(orientation);
    out.insert(out.end(), {'E', 'X', 'I', 'F', 0, 0, 0, 0});
    // The EXIF chunk's size claims claimed_extra bytes beyond the TIFF it really holds; 0 gives
    // the exact size, 26.
    put_le32(out, out.size() - 4, static_cast<std::uint32_t>(tiff.size() + claimed_extra));
    out.insert(out.end(), tiff.begin(), tiff.end());
    // The RIFF size counts every byte after the first eight.
    put_le32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

std::vector<std::uint8_t> png_with_exif(const std::vector<std::uint8_t>& png, int orientation) {
    const std::vector<std::uint8_t> tiff = exif_tiff(orientation);
    std::vector<std::uint8_t> chunk;
    // The chunk is a big-endian data length, the type, the data, then a CRC over type and data but
    // not the length.
    append_be32(chunk, static_cast<std::uint32_t>(tiff.size()));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    append_be32(chunk, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    std::vector<std::uint8_t> out = png;
    // Offset 33 is the 8-byte signature plus IHDR's 25 bytes: 4 of length, 4 of type, 13 of data
    // and 4 of CRC.
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    return out;
}

std::vector<std::uint8_t> encode_bmp_file(const RgbaImage& image) {
    std::vector<std::uint8_t> rgb;
    // Drops alpha: stb writes the three-channel copy, so transparency is lost.
    for (std::size_t i = 0; i < image.width * image.height; ++i)
        rgb.insert(rgb.end(), &image.pixels[i * 4], &image.pixels[i * 4] + 3);
    std::vector<std::uint8_t> out;
    stbi_write_bmp_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            // stb hands over the encoded bytes in pieces; each is appended to the vector passed as
            // context.
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, static_cast<int>(image.width), static_cast<int>(image.height), 3, rgb.data());
    return out;
}

std::vector<std::uint8_t> gif_file() {
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0, 0, 255, 255,
            255, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1, 0, ';'};
}

double mean_color_difference(const RgbaImage& a, const RgbaImage& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    // Mean absolute difference per color channel: two images that differ by 3 in red alone average
    // 1.
    return sum / static_cast<double>(a.width * a.height * 3);
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The check follows the write, so failing to open and failing to write both throw.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty rather than throwing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbaImage decode_jpeg_file(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = read_file(path);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    RgbaImage image;
    // Only a readable header sizes the buffer; a failed decode resets image to empty, and the
    // empty check below turns either failure into the throw.
    if (tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &cs) == 0) {
        image = {static_cast<std::size_t>(w), static_cast<std::size_t>(h),
                 std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
        if (tjDecompress2(tj, bytes.data(), bytes.size(), image.pixels.data(), w, 0, h, TJPF_RGBA, 0) != 0) image = {};
    }
    // The handle is destroyed before any throw, so it never leaks.
    tjDestroy(tj);
    if (image.pixels.empty()) throw std::runtime_error("cannot decode " + path.string());
    return image;
}

}  // namespace luia::testing
