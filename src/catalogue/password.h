#pragma once

#include <string>
#include <string_view>

#include "model/outcome.h"

namespace luia {

// The Argon2id PHC string of a password (m=19456 KiB, t=2, p=1, 32-byte
// hash) with a fresh 16-byte salt.
Outcome<std::string> hash_password(std::string_view password);

// Whether the password matches a stored PHC string, under the string's own
// algorithm, version, costs and salt. The error is the hasher's text for a
// text that is not a PHC string; a PHC string that cannot be checked matches
// nothing.
Outcome<bool> verify_password(const std::string& stored_hash, std::string_view password);

}  // namespace luia
