#pragma once

#include <turbojpeg.h>

#include <memory>

namespace luia {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// A TurboJPEG compressor or decompressor.
using TjHandle = std::unique_ptr<void, TjDeleter>;

}  // namespace luia
