#pragma once

namespace luia {

// The lead texts of a photo that cannot be opened or read; the underlying
// error's own text follows each one that ends in ": ".
inline constexpr const char* IDENTIFY_FAILED = "Nao consegui identificar o formato da foto: ";
inline constexpr const char* ORIENTATION_FAILED = "Nao consegui ler a orientacao da foto: ";
inline constexpr const char* OUT_OF_MEMORY = "out of memory";

// The lead texts that name what a photo is read for, given by the reader
// (the export, the thumbnails).
struct PhotoLeads {
    const char* open;     // the file cannot be opened, or its data cannot be decoded
    const char* prepare;  // no decoder for it, a header refused, a file larger than any photo
};

}  // namespace luia
