/*
 * Builds the native file dialog's title and its single filter from what the page reports about the
 * file input it opened. When the page's JSON has string "title" and "accept" fields, the accept
 * list is split into extensions (entries starting with a dot) and MIME types (entries with a
 * slash), and other entries are dropped. Otherwise the MIME types the web view reports become the
 * filter. The listed kinds then name the filter.
 */
#include "platform/file_input_dialog.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "model/ascii_case.h"

namespace luia {
namespace {

// An accept list's entries are split at commas and trimmed of ASCII white space, as the web view reads them.
std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\f\r";
    // An entry of only white space becomes empty, and the caller then drops it.
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The filter's name: "Imagens" for images alone, else the accepted kinds as the input lists them.
std::string filter_name(const std::vector<std::string>& listed, const std::vector<std::string>& mime_types,
                        std::size_t extensions) {
    // "Imagens" needs no extensions and every MIME type under image/; the caller only gets here
    // with at least one listed kind.
    const bool images = extensions == 0 && std::ranges::all_of(mime_types, [](const std::string& type) {
                            return type.starts_with("image/");
                        });
    if (images) return "Imagens";
    std::string name = "Arquivos";
    // For example, listed {".cube", "text/plain"} gives "Arquivos .cube, text/plain".
    for (std::size_t i = 0; i < listed.size(); ++i) name += (i == 0 ? " " : ", ") + listed[i];
    return name;
}

}  // namespace

FileInputDialog file_input_dialog(std::string_view page_input, const std::vector<std::string>& reported_types,
                                  bool several) {
    FileInputDialog dialog;
    std::vector<std::string> listed;
    // With exceptions off, broken JSON yields a discarded value, which is not an object, so the
    // reported types are used instead.
    const auto input = nlohmann::json::parse(page_input, nullptr, false);
    if (input.is_object() && input.value("title", nlohmann::json()).is_string() &&
        input.value("accept", nlohmann::json()).is_string()) {
        dialog.title = input["title"].get<std::string>();
        const std::string accept = input["accept"].get<std::string>();
        std::size_t start = 0;
        while (start <= accept.size()) {
            const std::size_t end = std::min(accept.find(',', start), accept.size());
            const std::string kind = ascii_lower(trim_ascii_space(std::string_view(accept).substr(start, end - start)));
            // The size check rejects a lone ".", which names no extension.
            if (kind.size() > 1 && kind.front() == '.') {
                dialog.extensions.push_back(kind.substr(1));
                listed.push_back(kind);
            } else if (kind.find('/') != std::string::npos) {
                dialog.mime_types.push_back(kind);
                listed.push_back(kind);
            }
            start = end + 1;
        }
    } else {
        for (const auto& type : reported_types) dialog.mime_types.push_back(ascii_lower(type));
        listed = dialog.mime_types;
    }
    // A title the page gives as an empty string is replaced as well.
    if (dialog.title.empty()) dialog.title = several ? "Selecionar arquivos" : "Selecionar arquivo";
    // With no listed kinds the filter name stays empty, which marks a dialog that accepts any
    // file.
    if (!listed.empty()) dialog.filter_name = filter_name(listed, dialog.mime_types, dialog.extensions.size());
    return dialog;
}

}  // namespace luia
