#include "catalogue/password.h"

#include <argon2.h>

#include "catalogue/uuid.h"

namespace luia {

namespace {

constexpr std::uint32_t TIME_COST = 2;
constexpr std::uint32_t MEMORY_KIB = 19456;
constexpr std::uint32_t LANES = 1;
constexpr std::size_t HASH_BYTES = 32;

bool is_salt_error(int code) {
    return code == ARGON2_SALT_TOO_SHORT || code == ARGON2_SALT_TOO_LONG || code == ARGON2_SALT_PTR_MISMATCH;
}

// Failures of the computation itself, after the string was read.
bool is_verification_failure(int code) {
    return code == ARGON2_VERIFY_MISMATCH || code == ARGON2_MEMORY_ALLOCATION_ERROR || code == ARGON2_THREAD_FAIL;
}

}  // namespace

Outcome<std::string> hash_password(std::string_view password) {
    const Uuid salt = random_uuid_v4();
    std::string encoded(argon2_encodedlen(TIME_COST, MEMORY_KIB, LANES, salt.bytes.size(), HASH_BYTES, Argon2_id), '\0');
    const int code = argon2id_hash_encoded(TIME_COST, MEMORY_KIB, LANES, password.data(), password.size(),
                                           salt.bytes.data(), salt.bytes.size(), HASH_BYTES, encoded.data(),
                                           encoded.size());
    if (code != ARGON2_OK) {
        const std::string_view step =
            is_salt_error(code) ? "Nao consegui preparar a seguranca da senha: " : "Nao consegui proteger a senha local: ";
        return fail(std::string(step) + argon2_error_message(code));
    }
    if (const auto end = encoded.find('\0'); end != std::string::npos) encoded.resize(end);
    return encoded;
}

Outcome<bool> verify_password(const std::string& stored_hash, std::string_view password) {
    argon2_type type;
    if (stored_hash.starts_with("$argon2id$")) {
        type = Argon2_id;
    } else if (stored_hash.starts_with("$argon2i$")) {
        type = Argon2_i;
    } else if (stored_hash.starts_with("$argon2d$")) {
        type = Argon2_d;
    } else {
        return fail(argon2_error_message(ARGON2_DECODING_FAIL));
    }
    const int code = argon2_verify(stored_hash.c_str(), password.data(), password.size(), type);
    if (code == ARGON2_OK) return true;
    if (is_verification_failure(code)) return false;
    return fail(argon2_error_message(code));
}

}  // namespace luia
