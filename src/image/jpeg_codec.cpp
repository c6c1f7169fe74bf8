#include "image/jpeg_errors.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "image/cmyk_pixels.h"
#include "image/exif_orientation.h"
#include "image/image_codec.h"
#include "image/jpeg_warnings.h"

namespace luia {
namespace {

enum class JpegWarnings { stop, keep };

// Bytes of the file read at once; the library asks again when they are used.
// The library decodes the last few kilobytes of each through its slower path
// (it wants a whole block row's worst case in the buffer for the fast one).
constexpr std::size_t FILE_BUFFER_BYTES = std::size_t{256} << 10;

// The segments of a header that the library reads rather than skips (its
// tables, the first bytes of JFIF and Adobe segments, one EXIF block) are a
// few kilobytes. Past this, the bytes it reads are junk between markers,
// which it would otherwise read to the end of the file.
constexpr std::uint64_t MAX_HEADER_READ_BYTES = std::uint64_t{16} << 20;

// The file read, and the system's text of a read that failed.
struct JpegFileInput {
    ImageSource file;
    std::string read_error;
};

struct JpegFileSource {
    jpeg_source_mgr manager{};  // first, so that the library's pointer leads back here
    JpegFileInput* input = nullptr;
    std::uint64_t offset = 0;  // of the byte after those in the buffer
    // While the header is read: the bytes handed out, less those skipped.
    bool in_header = false;
    std::uint64_t header_bytes = 0;
    bool header_too_long = false;
    JOCTET buffer[FILE_BUFFER_BYTES];
};

JpegFileSource& file_source(j_decompress_ptr cinfo) { return *reinterpret_cast<JpegFileSource*>(cinfo->src); }

void start_file_source(j_decompress_ptr) {}
void end_file_source(j_decompress_ptr) {}

// The next bytes into the buffer; false, with the system's text, when the
// read failed. Nothing here outlives a jump back out of the library.
bool read_into_buffer(JpegFileSource& source, std::size_t& got) {
    const auto read = source.input->file.read_at(source.offset, source.buffer, FILE_BUFFER_BYTES);
    if (!read) {
        source.input->read_error = read.error();
        return false;
    }
    got = *read;
    return true;
}

// At the end of the file, as for bytes in memory: a warning, and an end
// marker in place of the missing data.
boolean fill_from_file(j_decompress_ptr cinfo) {
    JpegFileSource& source = file_source(cinfo);
    if (source.in_header && source.header_bytes > MAX_HEADER_READ_BYTES) {
        source.header_too_long = true;
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    std::size_t got = 0;
    if (!read_into_buffer(source, got)) ERREXIT(cinfo, JERR_FILE_READ);
    source.manager.next_input_byte = source.buffer;
    if (got == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        source.manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source.offset += got;
    if (source.in_header) source.header_bytes += got;
    source.manager.bytes_in_buffer = got;
    return TRUE;
}

// Skipped bytes beyond the buffer are never read.
void skip_in_file(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    JpegFileSource& source = file_source(cinfo);
    const auto skipped = static_cast<std::size_t>(count);
    const std::size_t held = std::min(skipped, source.manager.bytes_in_buffer);
    if (source.in_header) source.header_bytes -= held;
    source.manager.next_input_byte += held;
    source.manager.bytes_in_buffer -= held;
    source.offset += skipped - held;
}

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

constexpr JOCTET EXIF_PREFIX[] = {'E', 'x', 'i', 'f', 0, 0};

// A decompressor whose errors, and the warnings that matter, jump back to
// the setjmp on `errors.stop` with the library's text.
struct JpegDecompressor {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    std::unique_ptr<JpegFileSource> source;
    std::optional<JpegFileInput> input;  // a copy of a file source, which outlives the caller's
    // The body of the first APP1 segment that holds an EXIF block, after its
    // prefix, in the library's pool.
    std::span<const JOCTET> exif;
    bool saw_exif = false;
    // Where warnings are judged: called as the library starts each step of
    // its input, so that every scan of a file of several is seen.
    JpegWarnings warnings;
    jpeg_progress_mgr progress{};
    JpegScans scans;

    explicit JpegDecompressor(JpegWarnings warnings = JpegWarnings::stop) : warnings(warnings) {
        cinfo.err = stopping_errors(errors);
        cinfo.client_data = this;
        errors.library.emit_message = warnings == JpegWarnings::stop ? stop_on_missing_pixels : keep_on_warning;
    }
    ~JpegDecompressor() { jpeg_destroy_decompress(&cinfo); }  // also safe before jpeg_create_decompress
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Made before the setjmp, so that nothing is allocated between it and the
    // library. Bytes in memory are read in place, a file as the library asks.
    explicit JpegDecompressor(const ImageSource& input, JpegWarnings warnings = JpegWarnings::stop)
        : JpegDecompressor(warnings) {
        if (input.in_memory()) return;
        source = std::make_unique<JpegFileSource>();
        this->input.emplace(input, std::string());
    }

    // Only inside the setjmp on `errors.stop`.
    void read_header(const ImageSource& input) {
        jpeg_create_decompress(&cinfo);
        if (warnings == JpegWarnings::stop) {
            progress.progress_monitor = note_scan_in_progress;
            cinfo.progress = &progress;
        }
        if (input.in_memory()) {
            jpeg_mem_src(&cinfo, input.bytes().data(), static_cast<unsigned long>(input.bytes().size()));
        } else {
            source->input = &*this->input;
            source->manager.init_source = start_file_source;
            source->manager.fill_input_buffer = fill_from_file;
            source->manager.skip_input_data = skip_in_file;
            source->manager.resync_to_restart = jpeg_resync_to_restart;
            source->manager.term_source = end_file_source;
            cinfo.src = &source->manager;
        }
        jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, keep_exif_segment);
        if (source) source->in_header = true;
        jpeg_read_header(&cinfo, TRUE);
        if (source) source->in_header = false;
    }

    // The library's text, or the system's for a file that could not be read.
    std::string failure() const {
        if (source && source->header_too_long)
            return "the JPEG file holds no image header in its first " + std::to_string(MAX_HEADER_READ_BYTES) +
                   " bytes of segments";
        return input && !input->read_error.empty() ? input->read_error : std::string(errors.text);
    }

    int orientation() const { return saw_exif ? tiff_orientation(exif) : 1; }

  private:
    static JpegDecompressor& of(j_common_ptr cinfo) { return *static_cast<JpegDecompressor*>(cinfo->client_data); }

    static void note_scan_in_progress(j_common_ptr cinfo) { note_scan(of(cinfo).scans, of(cinfo).cinfo); }

    // Warnings that lose pixels fail the photo: the library would fill the
    // missing part with grey. The others leave every pixel as stored.
    static void stop_on_missing_pixels(j_common_ptr cinfo, int msg_level) {
        if (msg_level >= 0) return;
        switch (jpeg_warning_kind(cinfo->err->msg_code)) {
            case JpegWarning::pixels_whole:
                return;
            case JpegWarning::pixels_whole_if_scans_complete: {
                JpegDecompressor& jpeg = of(cinfo);
                note_scan(jpeg.scans, jpeg.cinfo);
                if (!jpeg_scans_complete(jpeg.scans, jpeg.cinfo)) break;
                note_ended_early(cinfo);
                return;
            }
            case JpegWarning::pixels_missing:
                break;
        }
        stop_with_message(cinfo);
    }

    // What decoded before the damage is kept, the rest grey, as the web view
    // itself would draw the file.
    static void keep_on_warning(j_common_ptr, int) {}

    static unsigned next_byte(j_decompress_ptr cinfo) {
        jpeg_source_mgr& src = *cinfo->src;
        if (src.bytes_in_buffer == 0) (*src.fill_input_buffer)(cinfo);
        --src.bytes_in_buffer;
        return *src.next_input_byte++;
    }

    // Reads an APP1 segment as the library skips it, keeping the body of the
    // first one that holds an EXIF block.
    static boolean keep_exif_segment(j_decompress_ptr cinfo) {
        auto& jpeg = *static_cast<JpegDecompressor*>(cinfo->client_data);
        long length = static_cast<long>(next_byte(cinfo) << 8);
        length += static_cast<long>(next_byte(cinfo)) - 2;
        const long prefix = static_cast<long>(sizeof EXIF_PREFIX);
        if (jpeg.saw_exif || length < prefix) {
            (*cinfo->src->skip_input_data)(cinfo, length);
            return TRUE;
        }
        bool is_exif = true;
        for (const JOCTET expected : EXIF_PREFIX) is_exif = next_byte(cinfo) == expected && is_exif;
        length -= prefix;
        if (!is_exif) {
            (*cinfo->src->skip_input_data)(cinfo, length);
            return TRUE;
        }
        jpeg.saw_exif = true;
        if (length == 0) return TRUE;
        auto* body = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                                     static_cast<std::size_t>(length)));
        for (long i = 0; i < length;) {
            jpeg_source_mgr& src = *cinfo->src;
            if (src.bytes_in_buffer == 0) (*src.fill_input_buffer)(cinfo);
            const std::size_t count = std::min(src.bytes_in_buffer, static_cast<std::size_t>(length - i));
            std::memcpy(body + i, src.next_input_byte, count);
            src.next_input_byte += count;
            src.bytes_in_buffer -= count;
            i += static_cast<long>(count);
        }
        jpeg.exif = {body, static_cast<std::size_t>(length)};
        return TRUE;
    }
};

class JpegRowDecoder final : public RowDecoder {
  public:
    JpegRowDecoder(const ImageSource& input, JpegWarnings warnings) : jpeg_(input, warnings) {}

    Status read_header(const ImageSource& input) {
        if (setjmp(jpeg_.errors.stop)) return fail(jpeg_.failure());
        jpeg_.read_header(input);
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
        if (setjmp(jpeg_.errors.stop)) return fail(jpeg_.failure());
        jpeg_.cinfo.scale_num = eighths;
        jpeg_.cinfo.scale_denom = 8;
        jpeg_start_decompress(&jpeg_.cinfo);
        if (jpeg_.cinfo.output_width != expected.width || jpeg_.cinfo.output_height != expected.height)
            return fail(std::string("JPEG image size differs from its header"));
        return {};
    }

    Status read_rows(std::uint8_t* rgba, std::size_t rows) override {
        jpeg_decompress_struct& cinfo = jpeg_.cinfo;
        if (setjmp(jpeg_.errors.stop)) return fail(jpeg_.failure());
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
        largest_blocks =
            std::max<std::size_t>(largest_blocks, std::size_t{comp.width_in_blocks} * comp.height_in_blocks);
    }
    const std::size_t padded_width =
        static_cast<std::size_t>(cinfo.max_h_samp_factor) * DCTSIZE *
        ((cinfo.image_width + cinfo.max_h_samp_factor * DCTSIZE - 1) / (cinfo.max_h_samp_factor * DCTSIZE));
    const std::size_t rows = padded_width * cinfo.max_v_samp_factor * DCTSIZE * cinfo.num_components * 4;
    info.decoder_bytes = rows + (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo)) ? coefficients : 0);
    info.min_file_bytes = cinfo.arith_code ? 0 : largest_blocks / 8;
    return info;
}

Outcome<ImageInfo> read_jpeg_header(const ImageSource& input) {
    JpegDecompressor jpeg(input);
    if (setjmp(jpeg.errors.stop)) return fail(jpeg.failure());
    jpeg.read_header(input);
    ImageInfo info = jpeg_image_info(jpeg.cinfo);
    info.orientation = jpeg.orientation();
    info.rows_in_place = true;
    if (jpeg.source) info.decoder_bytes += sizeof(JpegFileSource);
    return info;
}

Outcome<std::unique_ptr<RowDecoder>> open_jpeg_rows(const ImageSource& input, const ImageInfo& info) {
    auto decoder = std::make_unique<JpegRowDecoder>(input, JpegWarnings::stop);
    if (auto read = decoder->read_header(input); !read) return std::unexpected(read.error());
    if (auto started = decoder->start(8, {info.width, info.height}); !started) return std::unexpected(started.error());
    return decoder;
}

Status decode_jpeg(const ImageSource& input, const ImageInfo& info, std::uint8_t* rgba, ByteBuffer&) {
    auto rows = open_jpeg_rows(input, info);
    if (!rows) return std::unexpected(rows.error());
    return (*rows)->read_rows(rgba, info.height);
}

ImageSize jpeg_scaled_size(const ImageInfo& info, int short_side) {
    const unsigned eighths = jpeg_scale_eighths(info.width, info.height, short_side);
    return {scaled_side(info.width, eighths), scaled_side(info.height, eighths)};
}

// A damaged stream fails, but warnings (a file cut short, corrupt entropy
// data) keep what decoded, as the web view itself would draw the file.
Outcome<ScaledRows> open_scaled_jpeg_rows(const ImageSource& input, int short_side) {
    auto decoder = std::make_unique<JpegRowDecoder>(input, JpegWarnings::keep);
    if (auto read = decoder->read_header(input); !read) return std::unexpected(read.error());
    const std::size_t width = decoder->image_width(), height = decoder->image_height();
    if (width == 0 || height == 0 || width > MAX_IMAGE_PIXELS / height)
        return fail(std::string("the image size is out of range"));
    const ImageSize size = jpeg_scaled_size({width, height}, short_side);
    if (auto started = decoder->start(jpeg_scale_eighths(width, height, short_side), size); !started)
        return std::unexpected(started.error());
    return ScaledRows{std::move(decoder), size};
}

}  // namespace

const ImageCodec JPEG_CODEC{
    .format = ImageFormat::jpeg,
    .header_from_file = true,
    .read_header = read_jpeg_header,
    .open_rows = open_jpeg_rows,
    .decode_whole = decode_jpeg,
    .open_scaled_rows = open_scaled_jpeg_rows,
    .scaled_size = jpeg_scaled_size,
};

}  // namespace luia
