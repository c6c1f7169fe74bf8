#include "image/exif_orientation.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace luia {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view EXIF_PREFIX{"Exif\0\0", 6};
constexpr const char* CUT_SHORT = "the EXIF block runs past the end of the file";

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool has_prefix(Bytes b, std::string_view prefix) {
    return b.size() >= prefix.size() && std::memcmp(b.data(), prefix.data(), prefix.size()) == 0;
}

Bytes without_exif_prefix(Bytes b) { return has_prefix(b, EXIF_PREFIX) ? b.subspan(EXIF_PREFIX.size()) : b; }

// Bytes of the source from pos on: count of them, fewer at its end.
Outcome<std::vector<std::uint8_t>> bytes_at(const ImageSource& f, std::uint64_t pos, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    auto read = f.read_at(pos, bytes.data(), count);
    if (!read) return std::unexpected(read.error());
    bytes.resize(*read);
    return bytes;
}

// The orientation of an EXIF block of length bytes at pos, its prefix skipped
// where it has one. A file that has shrunk since it was opened ends where the
// read ends, as a block cut short.
Outcome<int> block_orientation_at(const ImageSource& f, std::uint64_t pos, std::size_t length) {
    auto body = bytes_at(f, pos, length);
    if (!body) return std::unexpected(body.error());
    if (body->size() < length) return fail(CUT_SHORT);
    return tiff_orientation(without_exif_prefix(*body));
}

// APP1 "Exif" segment among the segments before the image data.
Outcome<int> jpeg_orientation(const ImageSource& f) {
    const std::uint64_t size = f.size();
    std::uint64_t pos = 2;  // after SOI
    while (pos + 4 <= size) {
        auto head = bytes_at(f, pos, 4);
        if (!head) return std::unexpected(head.error());
        if (head->size() < 4) return 1;  // the file has shrunk since it was opened: it ends here
        const std::uint8_t* h = head->data();
        if (h[0] != 0xFF) {  // stray bytes between segments, skipped as the decoder skips them
            ++pos;
            continue;
        }
        const std::uint8_t marker = h[1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // image data or end: no EXIF
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const std::size_t length = be16(h + 2);
        const std::uint64_t body = pos + 4;
        bool exif = false;
        if (marker == 0xE1) {
            auto prefix = bytes_at(f, body, EXIF_PREFIX.size());
            if (!prefix) return std::unexpected(prefix.error());
            exif = has_prefix(*prefix, EXIF_PREFIX);
        }
        if (length < 2 || length - 2 > size - body) return exif ? Outcome<int>(fail(CUT_SHORT)) : Outcome<int>(1);
        const std::size_t segment = length - 2;
        if (exif && segment >= EXIF_PREFIX.size()) return block_orientation_at(f, body, segment);
        pos = body + segment;
    }
    return 1;
}

// eXIf chunk before the first IDAT.
Outcome<int> png_orientation(const ImageSource& f) {
    const std::uint64_t size = f.size();
    std::uint64_t pos = 8;  // after the signature
    while (pos + 8 <= size) {
        auto head = bytes_at(f, pos, 8);
        if (!head) return std::unexpected(head.error());
        if (head->size() < 8) return 1;  // the file has shrunk since it was opened: it ends here
        const std::size_t length = be32(head->data());
        const std::string_view type(reinterpret_cast<const char*>(head->data() + 4), 4);
        if (type == "IDAT" || type == "IEND") return 1;
        if (length > size - pos - 8) return type == "eXIf" ? Outcome<int>(fail(CUT_SHORT)) : Outcome<int>(1);
        if (type == "eXIf") return block_orientation_at(f, pos + 8, length);
        pos += 12 + std::uint64_t{length};
    }
    return 1;
}

// EXIF chunk of an extended RIFF container.
Outcome<int> webp_orientation(const ImageSource& f) {
    const std::uint64_t size = f.size();
    std::uint64_t pos = 12;  // after RIFF, size and WEBP
    while (pos + 8 <= size) {
        auto head = bytes_at(f, pos, 8);
        if (!head) return std::unexpected(head.error());
        if (head->size() < 8) return 1;  // the file has shrunk since it was opened: it ends here
        const std::string_view type(reinterpret_cast<const char*>(head->data()), 4);
        const std::size_t length = le32(head->data() + 4);
        if (length > size - pos - 8) return type == "EXIF" ? Outcome<int>(fail(CUT_SHORT)) : Outcome<int>(1);
        if (type == "EXIF") return block_orientation_at(f, pos + 8, length);
        pos += 8 + std::uint64_t{length} + (length & 1);
    }
    return 1;
}

}  // namespace

int tiff_orientation(Bytes t) {
    if (t.size() < 8) return 1;
    const bool little = has_prefix(t, "II");
    if (!little && !has_prefix(t, "MM")) return 1;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? std::uint32_t(t[at]) | std::uint32_t(t[at + 1]) << 8 : be16(&t[at]);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t { return little ? le32(&t[at]) : be32(&t[at]); };
    if (u16(2) != 42) return 1;
    const std::size_t ifd = u32(4);
    if (ifd > t.size() - 2) return 1;
    const std::size_t entries = u16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + 12 * i;
        if (at + 12 > t.size()) return 1;
        if (u16(at) != 0x0112) continue;
        const std::uint32_t type = u16(at + 2), count = u32(at + 4), value = u16(at + 8);
        return type == 3 && count == 1 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

Outcome<int> read_orientation(ImageFormat format, Bytes file) { return read_orientation(format, ImageSource(file)); }

Outcome<int> read_orientation(ImageFormat format, const ImageSource& file) {
    switch (format) {
        case ImageFormat::jpeg:
            return jpeg_orientation(file);
        case ImageFormat::png:
            return png_orientation(file);
        case ImageFormat::webp:
            return webp_orientation(file);
        default:
            return 1;  // BMP records no orientation
    }
}

}  // namespace luia
