#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/regular_file.h"
#include "image/byte_buffer.h"
#include "model/outcome.h"

namespace luia {

using FileBytes = std::span<const std::uint8_t>;

// Where a decoder reads a photo from: its open file, read where the bytes
// lie, or bytes already in memory (the fuzz targets, the tests and a
// photo's first bytes).
class ImageSource {
  public:
    explicit ImageSource(FileBytes bytes) : bytes_(bytes), size_(bytes.size()) {}
    explicit ImageSource(const RegularFile& file) : fd_(file.fd.get()), size_(file.size) {}

    std::uint64_t size() const { return size_; }
    bool in_memory() const { return fd_ < 0; }
    // The bytes of a source in memory; empty for a file.
    FileBytes bytes() const { return bytes_; }

    // Up to count bytes from offset into out: fewer only at the end of the
    // source. A failed read gives the system's text.
    Outcome<std::size_t> read_at(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;

  private:
    FileBytes bytes_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Every byte of the source: its own bytes when in memory, else the file read
// into buffer.
Outcome<FileBytes> read_whole_source(const ImageSource& source, ByteBuffer& buffer);

}  // namespace luia
