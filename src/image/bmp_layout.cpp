/*
 * Parses a BMP's file header and info header into a BmpLayout, checking each field only against
 * the headers themselves and the length of the bytes given. read_bmp_layout reads the
 * little-endian fields with u16, u32 and i32 at offsets chosen by the header size, then picks the
 * pixel kind from the compression code and bit depth. For bit-field images, set_masks turns each
 * mask into a shift and a maximum through channel_from_mask. Last, it places the palette between
 * the headers and the pixel offset and counts its colors; each refusal names the offending value.
 */
#include "image/bmp_layout.h"

#include <algorithm>
#include <bit>
#include <string>

namespace luia {
namespace {

// The info header's compression codes; in OS/2 headers codes 3 and 4 mean other schemes, which
// compression_name reports by name.
constexpr std::uint32_t COMPRESSION_RGB = 0, COMPRESSION_RLE8 = 1, COMPRESSION_RLE4 = 2, COMPRESSION_BITFIELDS = 3,
                        COMPRESSION_JPEG = 4, COMPRESSION_PNG = 5, COMPRESSION_ALPHABITFIELDS = 6;
// No scanner or printer comes near this (about 25,400 dots per inch).
constexpr std::int64_t MAX_PIXELS_PER_METER = 1'000'000;

// Little-endian readers over 2 or 4 bytes at p; the caller must already have checked that those
// bytes exist.
std::uint32_t u16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
// Sign-extends through int32, so a negative height (rows stored top-down) stays negative in the
// 64-bit result.
std::int64_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

bool known_header_size(std::uint32_t size) {
    // The two OS/2 headers (12 bytes, and 16 or 64), then Windows' versions 1 to 5.
    for (std::uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known) return true;
    // Any other size fails read_bmp_layout before any of its fields are read.
    return false;
}

// Text for the refusal message only; a code without a name shows as its number, so RLE8 with
// 24-bit pixels reads "compression 1 of 24-bit pixels".
std::string compression_name(std::uint32_t compression, bool os2) {
    if (os2 && compression == 3) return "Huffman";
    if (os2 && compression == 4) return "RLE24";
    if (compression == COMPRESSION_JPEG) return "embedded JPEG";
    if (compression == COMPRESSION_PNG) return "embedded PNG";
    return std::to_string(compression);
}

// A mask's channel (max 0 for an empty mask); false when its bits are not
// contiguous.
bool channel_from_mask(std::uint32_t mask, BmpChannel& channel) {
    // Reset first, so an empty or rejected mask leaves a zeroed channel.
    channel = {};
    if (mask == 0) return true;
    const unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    const std::uint32_t bits = mask >> shift;
    // Shifted down, a contiguous mask is all ones, and adding 1 clears every bit: 0x07E0 gives
    // shift 5 and 0x3F, and 0x3F & 0x40 is 0; 0x0500 gives 0b101, and 0b101 & 0b110 is not 0, so
    // it is refused.
    if ((bits & (bits + 1)) != 0) return false;
    channel = {shift, bits};
    return true;
}

// Masks come in the order R, G, B, A; each must be contiguous, must not overlap an earlier mask
// and must not reach above the pixel's bits, and only alpha may be empty.
Status set_masks(BmpLayout& layout, const std::array<std::uint32_t, 4>& masks) {
    // The highest value a pixel of this depth holds, 0xFFFF for 16 bits.
    const std::uint64_t pixel_bits = layout.bits == 32 ? 0xFFFF'FFFFull : (1ull << layout.bits) - 1;
    std::uint32_t seen = 0;
    for (std::size_t c = 0; c < 4; ++c) {
        const bool overlaps = (seen & masks[c]) != 0 || masks[c] > pixel_bits;
        if (overlaps || !channel_from_mask(masks[c], layout.channels[c]) || (c < 3 && masks[c] == 0))
            return fail("the BMP color masks are not valid");
        // Accumulates the masks seen so far for the overlap test of the next one.
        seen |= masks[c];
    }
    return {};
}

}  // namespace

Outcome<BmpLayout> read_bmp_layout(FileBytes file) {
    // 18 bytes cover the 14-byte file header and the 4-byte size that opens the info header.
    if (file.size() < 18 || file[0] != 'B' || file[1] != 'M') return fail("the file is not a BMP image");
    const std::uint8_t* head = file.data();
    const std::uint32_t header_size = u32(head + 14);
    if (!known_header_size(header_size))
        return fail("the BMP header of " + std::to_string(header_size) + " bytes is of no known version");
    // The whole info header, up to 124 bytes, must lie within the given bytes before any field
    // past its size is read.
    if (file.size() < 14 + header_size) return fail("the BMP header is cut short");
    const std::uint8_t* info = head + 14;
    // OS/2 headers of 16 or 64 bytes are read at the same field offsets as Windows ones but give
    // compression codes other meanings.
    const bool os2 = header_size == 16 || header_size == 64;

    BmpLayout layout;
    layout.file_size = u32(head + 2);
    layout.pixel_offset = u32(head + 10);
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, compression = COMPRESSION_RGB;
    std::size_t colors_used = 0;
    // The 12-byte header holds unsigned 16-bit width and height and 3-byte palette entries; the
    // others hold signed 32-bit sizes.
    if (header_size == 12) {
        width = u16(info + 4);
        height = u16(info + 6);
        planes = u16(info + 8);
        layout.bits = u16(info + 10);
        layout.palette_entry = 3;
    } else {
        width = i32(info + 4);
        height = i32(info + 8);
        planes = u16(info + 12);
        layout.bits = u16(info + 14);
        // A 16-byte header ends after the bit depth, so it keeps compression RGB and a colors_used
        // of 0.
        if (header_size >= 40) {
            compression = u32(info + 16);
            layout.image_size = u32(info + 20);
            const std::int64_t density_x = i32(info + 24), density_y = i32(info + 28);
            // Compared in absolute value, so a negative density is judged by its size.
            if (std::max(std::abs(density_x), std::abs(density_y)) > MAX_PIXELS_PER_METER)
                return fail("the BMP pixel density of " + std::to_string(density_x) + " x " +
                            std::to_string(density_y) + " pixels per meter is absurd");
            // 0 here means the full palette of the depth, resolved below.
            colors_used = u32(info + 32);
        }
    }
    if (planes != 1) return fail("the BMP header gives " + std::to_string(planes) + " color planes instead of 1");
    // A negative height only marks top-down rows; zero height or a width of 0 or less is refused.
    if (width <= 0 || height == 0)
        return fail("the BMP size of " + std::to_string(width) + " x " + std::to_string(height) + " is not valid");
    layout.width = static_cast<std::size_t>(width);
    // A height of -480 gives 480 rows with top_down set.
    layout.height = static_cast<std::size_t>(std::abs(height));
    layout.top_down = height < 0;

    const unsigned bits = layout.bits;
    const bool indexed_depth = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    std::size_t masks_after_header = 0;
    if (compression == COMPRESSION_RGB) {
        if (bits != 16 && bits != 24 && bits != 32 && !indexed_depth)
            return fail("the BMP bit depth of " + std::to_string(bits) + " is not supported");
        // Uncompressed 16- and 32-bit pixels go through the masked path with the default channels
        // below.
        layout.pixels = indexed_depth ? BmpPixels::indexed : bits == 24 ? BmpPixels::bgr24 : BmpPixels::masked;
        // Without masks, 16-bit pixels hold 5 bits of each channel, 32-bit ones 8 and an unused byte.
        if (bits == 16) layout.channels = {{{10, 31}, {5, 31}, {0, 31}, {}}};
        if (bits == 32) layout.channels = {{{16, 255}, {8, 255}, {0, 255}, {}}};
    } else if (compression == COMPRESSION_RLE8 && bits == 8) {
        // Run-length codes are accepted only with their own depth; any other pairing falls through
        // to the refusal.
        layout.pixels = BmpPixels::rle8;
    } else if (compression == COMPRESSION_RLE4 && bits == 4) {
        layout.pixels = BmpPixels::rle4;
    } else if (!os2 && (compression == COMPRESSION_BITFIELDS || compression == COMPRESSION_ALPHABITFIELDS) &&
               (bits == 16 || bits == 32)) {
        // Version 1 headers keep the masks just after themselves, later versions inside.
        const bool with_alpha = header_size >= 56 || (header_size == 40 && compression == COMPRESSION_ALPHABITFIELDS);
        // Both kinds of header keep the masks at offset 40 of the info header: right after a
        // 40-byte header, inside a longer one.
        const std::uint8_t* masks = info + 40;
        // Only after a 40-byte header do the masks, 12 or 16 bytes, push the palette back; the
        // file must then hold at least 14 + 40 + 16 = 70 bytes for four masks.
        if (header_size == 40) {
            masks_after_header = compression == COMPRESSION_ALPHABITFIELDS ? 16 : 12;
            if (file.size() < 14 + 40 + masks_after_header) return fail("the BMP header is cut short");
        }
        if (auto set =
                set_masks(layout, {u32(masks), u32(masks + 4), u32(masks + 8), with_alpha ? u32(masks + 12) : 0});
            !set)
            return std::unexpected(set.error());
        // A successful set_masks has filled layout.channels, so the masked path uses the file's
        // masks rather than the defaults.
        layout.pixels = BmpPixels::masked;
    } else {
        // A depth of 0 is left out of the message.
        const std::string pixels = bits ? " of " + std::to_string(bits) + "-bit pixels" : "";
        return fail("the BMP compression " + compression_name(compression, os2) + pixels + " is not supported");
    }
    // Run-length rows are decoded only bottom-up, so a negative height is refused for them.
    if (layout.top_down && (layout.pixels == BmpPixels::rle8 || layout.pixels == BmpPixels::rle4))
        return fail("a run-length coded BMP cannot be stored top-down");

    // After a 40-byte header with three masks, the palette starts at 14 + 40 + 12 = 66.
    layout.palette_start = 14 + header_size + masks_after_header;
    // This check also keeps the subtraction for room below from wrapping.
    if (layout.pixel_offset < layout.palette_start)
        return fail("the BMP pixel offset of " + std::to_string(layout.pixel_offset) + " points into its header");
    // Only indexed and run-length images, at 8 bits or fewer, carry a palette.
    if (bits <= 8) {
        // Whole entries that fit between the palette start and the pixels.
        const std::size_t room = (layout.pixel_offset - layout.palette_start) / layout.palette_entry;
        if (colors_used > room)
            return fail("the BMP palette of " + std::to_string(colors_used) + " colors does not fit before its pixels");
        const std::size_t depth_colors = std::size_t{1} << bits;
        // An 8-bit image with colors_used 0 and room 256 gets 256; with colors_used 16, it gets
        // 16; a 4-bit image with colors_used 0 and room 10 gets min(16, 10) = 10.
        layout.colors = std::min(colors_used ? colors_used : depth_colors, std::min(depth_colors, room));
        // Happens when the pixels start right at palette_start, leaving room 0.
        if (layout.colors == 0) return fail("the BMP image has no palette");
    }
    return layout;
}

}  // namespace luia
