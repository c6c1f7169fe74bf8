/*
 * Turns a typed login into its stored form. It trims the text and lower-cases it. Text holding an
 * '@' is then checked as an e-mail address, and any other text as a user name. The answer is
 * either the normalized text or a Portuguese error message for the page.
 */
#include "catalogue/login.h"

#include <algorithm>

#include "catalogue/unicode_text.h"

namespace luia {

namespace {

constexpr std::string_view INVALID_LOGIN = "Informe um email ou usuario valido.";
constexpr std::string_view INVALID_USER_NAME = "Use apenas letras, numeros, ponto, traco ou underline no usuario.";

bool is_user_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

}  // namespace

Outcome<std::string> normalize_login(std::string_view login) {
    std::string text = to_lower_case(trim_white_space(login));
    const bool email_form = text.find('@') != std::string::npos;
    // The length is taken after trimming, so "  ab " fails as too short.
    if (text.size() < 3 || contains_white_space(text)) return fail(std::string(INVALID_LOGIN));
    if (email_form) {
        if (text.find('.') == std::string::npos || text.front() == '@' || text.back() == '@')
            return fail(std::string(INVALID_LOGIN));
    } else if (!std::ranges::all_of(text, is_user_name_character)) {
        return fail(std::string(INVALID_USER_NAME));
    }
    return text;
}

}  // namespace luia
