/*
 * Hashes passwords with Argon2id at fixed costs, using a random version-4 UUID as the salt, and
 * writes the result in the encoded PHC form. Verification has two steps. It first checks the
 * stored text against the PHC grammar with the hand-written parsers below, and a text that fails
 * is an error. It then chooses the Argon2 variant from the leading identifier and leaves salt,
 * costs and comparison to argon2_verify.
 */
#include "catalogue/password.h"

#include <argon2.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

#include "catalogue/uuid.h"

namespace luia {

namespace {

// The cost parameters for new hashes: time cost 2, memory 19456 KiB (19 MiB), one lane and a
// 32-byte output.
constexpr std::uint32_t TIME_COST = 2;
constexpr std::uint32_t MEMORY_KIB = 19456;
constexpr std::uint32_t LANES = 1;
constexpr std::size_t HASH_BYTES = 32;

// Errors about the salt get their own message prefix, so the page can tell setup failures from
// hashing failures.
bool is_salt_error(int code) {
    return code == ARGON2_SALT_TOO_SHORT || code == ARGON2_SALT_TOO_LONG || code == ARGON2_SALT_PTR_MISMATCH;
}

// A PHC identifier: 1 to 32 characters drawn from lower-case letters, digits and '-'. It is used
// for the function name and for parameter names.
bool is_identifier(std::string_view text) {
    return !text.empty() && text.size() <= 32 && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A parameter or salt value: ASCII letters, digits, '/', '+', '.' and '-', and never empty.
bool is_value(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+' ||
               c == '.' || c == '-';
    });
}

// Unpadded base64. A length of 4n+1 cannot come from encoding bytes, so it is refused; a 32-byte
// hash encodes to 43 characters, which passes.
bool is_b64(std::string_view text) {
    return !text.empty() && text.size() % 4 != 1 && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+';
    });
}

// The PHC string form: $id[$v=version][$name=value(,name=value)*][$salt[$hash]].
// Whether the named function accepts the string is the verifier's concern.
bool is_phc_string(std::string_view text) {
    // Splits on '$' after the leading one. For example, "$argon2id$v=19$m=19456,t=2,p=1$salt$hash"
    // gives five fields, read in order.
    if (!text.starts_with('$')) return false;
    std::vector<std::string_view> fields;
    for (const auto field : std::views::split(text.substr(1), '$')) fields.emplace_back(field.begin(), field.end());
    std::size_t at = 0;
    if (fields.empty() || !is_identifier(fields[at++])) return false;
    // The version field is recognised only when it starts with "v=" and has no comma. "v=19,m=1"
    // is read as a parameter list instead.
    if (at < fields.size() && fields[at].starts_with("v=") && !fields[at].contains(',')) {
        const std::string_view version = fields[at++].substr(2);
        const bool digits = std::ranges::all_of(version, [](char c) { return c >= '0' && c <= '9'; });
        // The version must be decimal digits with no leading zero: "0" and "19" pass, "019" and
        // "v=" fail.
        if (version.empty() || !digits || (version.size() > 1 && version.front() == '0')) return false;
    }
    // A field with '=' is the parameter list. Salts cannot contain '=', so this does not swallow a
    // salt.
    if (at < fields.size() && fields[at].contains('=')) {
        std::vector<std::string_view> names;
        for (const auto pair : std::views::split(fields[at++], ',')) {
            const std::string_view item(pair.begin(), pair.end());
            const std::size_t equals = item.find('=');
            if (equals == std::string_view::npos) return false;
            const std::string_view name = item.substr(0, equals);
            if (!is_identifier(name) || !is_value(item.substr(equals + 1))) return false;
            // A name that repeats, as in "m=1,m=2", makes the whole string invalid.
            if (std::ranges::find(names, name) != names.end()) return false;
            names.push_back(name);
        }
    }
    if (at < fields.size() && !is_value(fields[at++])) return false;
    if (at < fields.size() && !is_b64(fields[at++])) return false;
    // Any field beyond the hash makes the string invalid.
    return at == fields.size();
}

// Only these three names map to a variant; anything else gives no variant and cannot be verified.
std::optional<argon2_type> argon2_variant(std::string_view identifier) {
    if (identifier == "argon2id") return Argon2_id;
    if (identifier == "argon2i") return Argon2_i;
    if (identifier == "argon2d") return Argon2_d;
    return std::nullopt;
}

}  // namespace

Outcome<std::string> hash_password(std::string_view password) {
    const Uuid salt = random_uuid_v4();
    // The size from argon2_encodedlen includes room for the terminating NUL.
    std::string encoded(argon2_encodedlen(TIME_COST, MEMORY_KIB, LANES, salt.bytes.size(), HASH_BYTES, Argon2_id),
                        '\0');
    const int code =
        argon2id_hash_encoded(TIME_COST, MEMORY_KIB, LANES, password.data(), password.size(), salt.bytes.data(),
                              salt.bytes.size(), HASH_BYTES, encoded.data(), encoded.size());
    if (code != ARGON2_OK) {
        const std::string_view step = is_salt_error(code) ? "Nao consegui preparar a seguranca da senha: "
                                                          : "Nao consegui proteger a senha local: ";
        return fail_with(step, argon2_error_message(code));
    }
    // The encoder writes a NUL-terminated string that can be shorter than the buffer, so the text
    // is cut at the first NUL.
    if (const auto end = encoded.find('\0'); end != std::string::npos) encoded.resize(end);
    return encoded;
}

Outcome<bool> verify_password(const std::string& stored_hash, std::string_view password) {
    // Text outside the PHC grammar is reported as an error with the library's decoding-failure
    // message, not as a mismatch.
    if (!is_phc_string(stored_hash)) return fail(argon2_error_message(ARGON2_DECODING_FAIL));
    // A readable string that this hasher cannot check (another function, costs
    // or lengths it refuses, no hash part) matches no password.
    const std::string_view identifier = std::string_view(stored_hash).substr(1, stored_hash.find('$', 1) - 1);
    // With no second '$', find returns npos, so the identifier runs to the end. "$argon2id" yields
    // "argon2id", which passes the grammar, and the argon2_verify call then fails, giving false.
    const auto type = argon2_variant(identifier);
    if (!type) return false;
    // Any result other than ARGON2_OK, a mismatch or a parameter the library refuses alike,
    // becomes false.
    return argon2_verify(stored_hash.c_str(), password.data(), password.size(), *type) == ARGON2_OK;
}

}  // namespace luia
