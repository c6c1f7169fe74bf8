/*
 * Reads a photo whether it sits in an open file or in memory. read_at copies a range from either,
 * and read_whole_source hands back the memory bytes as they are or reads the file once into the
 * caller's buffer.
 */
#include "image/image_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/photo_errors.h"

namespace luia {

Outcome<std::size_t> ImageSource::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
    if (!in_memory()) {
        const ssize_t read = read_file_at(fd_, offset, out, count);
        if (read < 0) return fail(errno_text(errno));
        return static_cast<std::size_t>(read);
    }
    // An empty read may come with no buffer at all, which memcpy must not be given.
    if (offset >= size_ || count == 0) return std::size_t{0};
    // The copy is clipped at the end of the bytes: with size 100, offset 90 and count 32, held is
    // 10.
    const std::size_t held = std::min<std::uint64_t>(count, size_ - offset);
    std::memcpy(out, bytes_.data() + offset, held);
    return held;
}

Outcome<FileBytes> read_whole_source(const ImageSource& source, ByteBuffer& buffer) {
    if (source.in_memory()) return source.bytes();
    const auto size = static_cast<std::size_t>(source.size());
    // At least one byte is reserved so that an empty file still gets a buffer. The span returned
    // then has length zero.
    std::uint8_t* data = buffer.reserve(std::max<std::size_t>(size, 1));
    if (!data) return fail(OUT_OF_MEMORY);
    auto read = source.read_at(0, data, size);
    if (!read) return std::unexpected(read.error());
    return FileBytes(data, *read);
}

}  // namespace luia
