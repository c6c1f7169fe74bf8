#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace luia {

// A byte buffer that only grows and never clears its bytes, so that one
// buffer serves photo after photo without fresh page faults.
class ByteBuffer {
public:
    std::uint8_t* reserve(std::size_t bytes) {
        if (bytes > capacity_) {
            data_.reset();
            data_.reset(new std::uint8_t[bytes]);
            capacity_ = bytes;
        }
        return data_.get();
    }
    std::uint8_t* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
};

}  // namespace luia
