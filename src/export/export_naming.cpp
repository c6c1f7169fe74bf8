/*
 * Builds export folder names and exported file names from project names and photo paths, keeping
 * only ASCII letters, digits and dashes. Folder names and file names both go through
 * sanitize_export_name. is_export_folder_name rebuilds the plain folder name and then accepts it
 * alone or followed by a timestamp.
 */
#include "export/export_naming.h"

#include <algorithm>
#include <filesystem>

#include "model/utf8.h"

namespace luia {

char sanitize_name_char(char32_t c) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    return keep ? static_cast<char>(c) : '_';
}

std::string sanitize_export_name(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // This works per code point, not per byte, so a multi-byte character becomes one "_": "Café
    // Rio" gives "Caf__Rio".
    for_each_code_point(text, [&](std::size_t, std::size_t, char32_t c) {
        out += sanitize_name_char(c);
        return true;
    });
    const std::size_t first = out.find_first_not_of('_');
    if (first == std::string::npos) return "exportacao";
    // Only the outer underscores are trimmed: "__a_b__" gives "a_b".
    return out.substr(first, out.find_last_not_of('_') - first + 1);
}

std::string export_folder_name(std::string_view project_name) {
    return sanitize_export_name(project_name) + "_LU_EXPORT";
}

std::string export_folder_name(std::string_view project_name, std::string_view timestamp) {
    return export_folder_name(project_name) + "_" + std::string(timestamp);
}

bool is_export_folder_name(std::string_view name, std::string_view project_name) {
    const std::string plain = export_folder_name(project_name);
    if (!name.starts_with(plain)) return false;
    const std::string_view rest = name.substr(plain.size());
    if (rest.empty()) return true;
    // After the plain name there must be "_" and at least one digit: "X_LU_EXPORT_123" matches,
    // while "X_LU_EXPORT_" and "X_LU_EXPORT2" do not.
    const std::string_view digits = rest.substr(1);
    return rest[0] == '_' && !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string export_stem(const Photo& photo) {
    const std::filesystem::path file_name = std::filesystem::path(photo.path).filename();
    if (file_name.empty() || file_name == "." || file_name == "..") return photo.name;
    // A stem that is not valid UTF-8 falls back to the stored name instead of being mapped byte by
    // byte.
    return strict_utf8(file_name.stem().native()).value_or(photo.name);
}

std::string export_file_name(std::uint64_t position, std::string_view stem) {
    std::string digits = std::to_string(position);
    // Padded with zeros to at least four digits: 7 gives "0007", while 12345 stays "12345".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return digits + "_" + sanitize_export_name(stem) + "_LU.jpg";
}

}  // namespace luia
