#pragma once

#include "image/photo_errors.h"

namespace luia {

// The lead texts of a photo that has no thumbnail; the underlying error's
// own text follows each one.
inline constexpr const char* THUMBNAIL_OPEN_FAILED = "Nao consegui abrir uma foto para a miniatura: ";
inline constexpr const char* THUMBNAIL_PREPARE_FAILED = "Nao consegui preparar uma foto para a miniatura: ";

inline constexpr PhotoLeads THUMBNAIL_PHOTO_LEADS{THUMBNAIL_OPEN_FAILED, THUMBNAIL_PREPARE_FAILED};

}  // namespace luia
