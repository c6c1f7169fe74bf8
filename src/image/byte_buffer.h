#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace luia {

// A byte buffer that only grows and never clears its bytes, so that one
// buffer serves photo after photo without fresh page faults.
class ByteBuffer {
  public:
    // Room for at least `bytes`; nullptr when memory runs out.
    std::uint8_t* reserve(std::size_t bytes) {
        if (bytes > capacity_) {
            data_.reset();
            capacity_ = 0;
            data_.reset(new (std::nothrow) std::uint8_t[bytes]);
            if (data_) capacity_ = bytes;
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
