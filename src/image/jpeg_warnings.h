#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <iterator>
#include <limits>

namespace luia {

// What a warning of the JPEG library says of the decoded pixels. Other
// programs show every file whose warnings leave the pixels whole.
enum class JpegWarning {
    pixels_whole,    // the library read past something odd; every pixel decodes as stored
    pixels_missing,  // part of the image is grey or damaged where the data was missing or broken
    // Whole when every scan that the image needs was met (jpeg_scans_complete).
    pixels_whole_if_scans_complete,
};

struct JpegWarningRow {
    int code;
    JpegWarning kind;
};

// The warnings that the thumbnails and the export both go by.
inline constexpr JpegWarningRow JPEG_WARNINGS[] = {
    // A JFIF revision other than 1.x: the segment's fields still read.
    {JWRN_JFIF_MAJOR, JpegWarning::pixels_whole},
    // An Adobe transform code the library does not know: it decodes as YCbCr (YCCK for four channels).
    {JWRN_ADOBE_XFORM, JpegWarning::pixels_whole},
    // Stray bytes before a marker, skipped (many cameras write them between segments).
    {JWRN_EXTRANEOUS_DATA, JpegWarning::pixels_whole},
    // A progressive scan that repeats or skips a step: its bits are still added.
    {JWRN_BOGUS_PROGRESSION, JpegWarning::pixels_whole},
    // A sequential scan header with odd spectral fields, which such a scan does not use.
    {JWRN_NOT_SEQUENTIAL, JpegWarning::pixels_whole},
    // The file ends before its end marker. The library reads ahead of the
    // rows it decodes and looks for that marker after the last scan, so this
    // comes also where no data is missing. A scan cut short draws
    // JWRN_HIT_MARKER as the decoder pads it; a file cut between scans lacks
    // the later scans.
    {JWRN_JPEG_EOF, JpegWarning::pixels_whole_if_scans_complete},
    // A marker inside the entropy-coded data: the rest of the segment is grey.
    {JWRN_HIT_MARKER, JpegWarning::pixels_missing},
    // Entropy-coded data that no code table reads.
    {JWRN_HUFF_BAD_CODE, JpegWarning::pixels_missing},
    {JWRN_ARITH_BAD_CODE, JpegWarning::pixels_missing},
    // A restart marker out of sequence: blocks are skipped to resynchronise.
    {JWRN_MUST_RESYNC, JpegWarning::pixels_missing},
};

// A warning not in the table counts as one that loses pixels.
inline JpegWarning jpeg_warning_kind(int code) {
    const auto row = std::find_if(std::begin(JPEG_WARNINGS), std::end(JPEG_WARNINGS),
                                  [&](const JpegWarningRow& r) { return r.code == code; });
    return row == std::end(JPEG_WARNINGS) ? JpegWarning::pixels_missing : row->kind;
}

// The components that the scans met so far coded, bit c for component c.
struct JpegScans {
    unsigned components = 0;
};

// Components beyond the mask's bits are never counted: the library refuses
// an image of more than ten components before it decodes any pixel, but a
// header names up to 255 before that.
inline constexpr int JPEG_SCAN_COMPONENT_BITS = std::numeric_limits<unsigned>::digits;

// As the library reads a scan's header, and after: a component not yet read
// from a header cut short is still null.
inline void note_scan(JpegScans& scans, const jpeg_decompress_struct& cinfo) {
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
        if (const jpeg_component_info* component = cinfo.cur_comp_info[i];
            component && component->component_index < JPEG_SCAN_COMPONENT_BITS)
            scans.components |= 1u << component->component_index;
}

// Whether the scans met so far hold every coefficient of the image in full:
// each component coded by a sequential scan, or each coefficient of each
// component refined to its last bit by the progressive ones. The arithmetic
// decoder pads a scan cut short without a warning, so a file of that coding
// that ends early never counts as complete.
inline bool jpeg_scans_complete(const JpegScans& scans, const jpeg_decompress_struct& cinfo) {
    if (cinfo.arith_code || cinfo.num_components <= 0 || cinfo.num_components >= JPEG_SCAN_COMPONENT_BITS) return false;
    if (!cinfo.progressive_mode) return scans.components == (1u << cinfo.num_components) - 1;
    if (cinfo.coef_bits == nullptr) return false;  // before the first scan
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0) return false;
    return true;
}

}  // namespace luia
