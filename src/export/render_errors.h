#pragma once

#include "image/photo_errors.h"

namespace luia {

// The lead texts of a photo that cannot be exported; the underlying error's
// own text follows each one that ends in ": ".
inline constexpr const char* NOT_EXPORTABLE = "Formato ainda nao exportavel.";
inline constexpr const char* OPEN_FAILED = "Nao consegui abrir uma foto para exportacao: ";
inline constexpr const char* PREPARE_FAILED = "Nao consegui preparar uma foto para exportacao: ";
inline constexpr const char* CREATE_FAILED = "Nao consegui criar o arquivo exportado: ";
inline constexpr const char* SAVE_FAILED = "Nao consegui salvar uma foto exportada: ";

inline constexpr PhotoLeads EXPORT_PHOTO_LEADS{OPEN_FAILED, PREPARE_FAILED};

}  // namespace luia
