#pragma once

namespace luia {

// The lead texts of a photo that cannot be opened or read; the underlying
// error's own text follows each one that ends in ": ".
inline constexpr const char* OPEN_FAILED = "Nao consegui abrir uma foto para exportacao: ";
inline constexpr const char* IDENTIFY_FAILED = "Nao consegui identificar o formato da foto: ";
inline constexpr const char* PREPARE_FAILED = "Nao consegui preparar uma foto para exportacao: ";
inline constexpr const char* ORIENTATION_FAILED = "Nao consegui ler a orientacao da foto: ";
inline constexpr const char* OUT_OF_MEMORY = "out of memory";

}  // namespace luia
