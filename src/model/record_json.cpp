/*
 * Writes each result record as one compact JSON object by walking its for_each_field key list with
 * a JsonObjectWriter. All the public overloads funnel into append_record, and lists recurse
 * through the vector template in record_json.h back to these same overloads.
 */
#include "model/record_json.h"

#include <type_traits>

#include "model/json_writer.h"
#include "model/manual_settings_json.h"
#include "model/record_fields.h"

namespace luia {
namespace {

// True only for std::vector, so append_record can tell list members apart from scalars and
// optionals.
template <class T>
inline constexpr bool is_list = false;
template <class T>
inline constexpr bool is_list<std::vector<T>> = true;

template <class R>
void append_record(std::string& out, const R& record) {
    JsonObjectWriter object(out);
    for_each_field(record, [&](std::string_view key, const auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        // Each member takes one of three paths: the settings record goes through its own writer
        // after the key; a vector goes through append_json, giving for example
        // [{"extension":"jpg","count":3}]; every other type goes through object.field.
        if constexpr (std::is_same_v<T, ManualEditSettings>)
            append_manual_settings(object.key(key), value);
        else if constexpr (is_list<T>)
            append_json(object.key(key), value);
        else
            object.field(key, value);
    });
}

}  // namespace

void append_json(std::string& out, const Account& account) { append_record(out, account); }
void append_json(std::string& out, const Project& project) { append_record(out, project); }
void append_json(std::string& out, const Photo& photo) { append_record(out, photo); }
void append_json(std::string& out, const ExtensionCount& count) { append_record(out, count); }
void append_json(std::string& out, const PhotoLibrary& library) { append_record(out, library); }
void append_json(std::string& out, const ExportResult& result) { append_record(out, result); }
void append_json(std::string& out, const ExportHistoryEntry& entry) { append_record(out, entry); }
void append_json(std::string& out, const ExportProgress& progress) { append_record(out, progress); }

}  // namespace luia
