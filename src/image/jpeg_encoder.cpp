/*
 * Encodes RGBA rows into a baseline JPEG that is written straight into a caller's JpegBuffer.
 * JpegStripEncoder::start sets up the compressor, write_rows takes the rows from the top in any
 * number of calls, and finish closes the file and hands back its bytes; encode_jpeg runs all three
 * on one image. The State callbacks grow the buffer with realloc while the library writes, and
 * every library error jumps back to the setjmp of the method that made the call.
 */
#include "image/jpeg_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "image/jpeg_errors.h"

#include <jerror.h>

namespace luia {

void JpegBuffer::Free::operator()(std::uint8_t* p) const { std::free(p); }

bool JpegBuffer::reserve(std::size_t bytes) {
    if (bytes <= capacity_) return true;
    // realloc moves large blocks by remapping pages, not by copying.
    void* grown = std::realloc(data_.get(), bytes);
    if (!grown) return false;
    // realloc has already freed or reused the old block, so that pointer is let go without freeing
    // before the new one is taken; a plain reset would free it a second time.
    data_.release();
    data_.reset(static_cast<std::uint8_t*>(grown));
    capacity_ = bytes;
    return true;
}

// The compressor writes into the JpegBuffer, doubling it when full.
struct JpegStripEncoder::State {
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    jpeg_destination_mgr destination{};
    JpegBuffer* out = nullptr;
    bool created = false;

    static State& of(j_compress_ptr cinfo) { return *static_cast<State*>(cinfo->client_data); }
    static void init_destination(j_compress_ptr cinfo) {
        State& s = of(cinfo);
        cinfo->dest->next_output_byte = s.out->data();
        cinfo->dest->free_in_buffer = s.out->capacity();
    }
    // The library calls this only when the whole buffer is full, so every byte up to capacity is
    // output. A buffer of 100000 bytes grows to 200000, and writing goes on at offset 100000 with
    // 100000 bytes free; the floor of 65536 covers a tiny buffer. A failed growth exits through
    // error_exit to the active setjmp.
    static boolean empty_output_buffer(j_compress_ptr cinfo) {
        State& s = of(cinfo);
        const std::size_t used = s.out->capacity();
        if (!s.out->reserve(std::max<std::size_t>(2 * used, 1 << 16))) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
        cinfo->dest->next_output_byte = s.out->data() + used;
        cinfo->dest->free_in_buffer = s.out->capacity() - used;
        return TRUE;
    }
    static void term_destination(j_compress_ptr) {}
};

JpegStripEncoder::JpegStripEncoder(JpegBuffer& out) : state_(std::make_unique<State>()) {
    state_->out = &out;
    // The callbacks find the State through client_data; it lives on the heap, so its address holds
    // for as long as the encoder exists.
    state_->cinfo.client_data = state_.get();
    state_->cinfo.err = stopping_errors(state_->errors);
    // Warnings and trace messages are dropped; only errors stop the encoder.
    state_->errors.library.emit_message = [](j_common_ptr, int) {};
    state_->destination.init_destination = State::init_destination;
    state_->destination.empty_output_buffer = State::empty_output_buffer;
    state_->destination.term_destination = State::term_destination;
}

JpegStripEncoder::~JpegStripEncoder() {
    // created marks that jpeg_create_compress ran; before that, there is nothing to destroy.
    if (state_->created) jpeg_destroy_compress(&state_->cinfo);
}

Status JpegStripEncoder::start(std::size_t width, std::size_t height, int quality, JpegChroma chroma) {
    if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return fail("the image is too large for the JPEG encoder");
    // A first guess of the size; the buffer grows when the photo needs more.
    if (!state_->out->reserve(width * height / 4 + (1 << 16))) return fail("out of memory for the JPEG output");
    jpeg_compress_struct& cinfo = state_->cinfo;
    if (setjmp(state_->errors.stop)) return fail(std::string(state_->errors.text));
    jpeg_create_compress(&cinfo);
    state_->created = true;
    cinfo.dest = &state_->destination;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    // The fourth byte of each pixel is skipped, so alpha is never read.
    cinfo.in_color_space = JCS_EXT_RGBX;
    cinfo.input_components = 4;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The fast integer transform up to quality 95; above it, its rounding
    // would show through the finer quantisation.
    cinfo.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    // Luma at 2 x 2 against chroma at 1 x 1 gives 4:2:0, and all at 1 gives 4:4:4; these replace
    // the factors that jpeg_set_colorspace set.
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = chroma == JpegChroma::full ? 1 : 2;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    return {};
}

Status JpegStripEncoder::write_rows(RgbaView rows) {
    jpeg_compress_struct& cinfo = state_->cinfo;
    if (setjmp(state_->errors.stop)) return fail(std::string(state_->errors.text));
    for (std::size_t y = 0; y < rows.height;) {
        constexpr std::size_t rows_per_call = 16;
        JSAMPROW row[rows_per_call];
        const std::size_t n = std::min(rows.height - y, rows_per_call);
        for (std::size_t i = 0; i < n; ++i) row[i] = rows.pixels + (y + i) * rows.width * 4;
        // The library may take fewer rows than it is offered, so y moves on by what it took. It
        // takes none once every image row is in, and its warning is dropped by the silent
        // emit_message.
        const JDIMENSION written = jpeg_write_scanlines(&cinfo, row, static_cast<JDIMENSION>(n));
        if (written == 0) return fail(std::string("more rows than the JPEG image has"));
        y += written;
    }
    return {};
}

Outcome<std::span<const std::uint8_t>> JpegStripEncoder::finish() {
    jpeg_compress_struct& cinfo = state_->cinfo;
    if (setjmp(state_->errors.stop)) return fail(std::string(state_->errors.text));
    jpeg_finish_compress(&cinfo);
    // The output ends where the free space begins: the capacity less free_in_buffer, counted after
    // the last growth.
    const std::size_t size = state_->out->capacity() - cinfo.dest->free_in_buffer;
    return std::span<const std::uint8_t>(state_->out->data(), size);
}

Outcome<std::span<const std::uint8_t>> encode_jpeg(RgbaView image, int quality, JpegBuffer& out, JpegChroma chroma) {
    JpegStripEncoder encoder(out);
    if (auto started = encoder.start(image.width, image.height, quality, chroma); !started)
        return std::unexpected(started.error());
    if (auto written = encoder.write_rows(image); !written) return std::unexpected(written.error());
    return encoder.finish();
}

}  // namespace luia
