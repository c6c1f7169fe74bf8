#pragma once

#include <string>
#include <string_view>

#include "model/outcome.h"

namespace luia {

// A login (e-mail address or user name) trimmed, lower-cased and checked:
// the form in which it is stored and looked up.
Outcome<std::string> normalize_login(std::string_view login);

}  // namespace luia
