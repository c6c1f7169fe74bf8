#pragma once

namespace luia {

// The lead texts of a photo that cannot be exported; the underlying error's
// own text follows each one that ends in ": ". The texts of a photo that
// cannot be opened or read are in image/photo_errors.h.
inline constexpr const char* NOT_EXPORTABLE = "Formato ainda nao exportavel.";
inline constexpr const char* CREATE_FAILED = "Nao consegui criar o arquivo exportado: ";
inline constexpr const char* SAVE_FAILED = "Nao consegui salvar uma foto exportada: ";

}  // namespace luia
