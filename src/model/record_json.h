#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace luia {

// The JSON object of each result record, appended to `out`: compact, every
// key present in declared order, absent optional values as null.
void append_json(std::string& out, const Account& account);
void append_json(std::string& out, const Project& project);
void append_json(std::string& out, const Photo& photo);
void append_json(std::string& out, const ExtensionCount& count);
void append_json(std::string& out, const PhotoLibrary& library);
void append_json(std::string& out, const ExportResult& result);
void append_json(std::string& out, const ExportHistoryEntry& entry);
void append_json(std::string& out, const ExportProgress& progress);

// "[" the elements' objects separated by "," "]"; "[]" when empty.
template <class T>
void append_json(std::string& out, const std::vector<T>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) out += ',';
        append_json(out, list[i]);
    }
    out += ']';
}

// The JSON text of one record or of a list of records.
template <class T>
std::string to_json(const T& value) {
    std::string out;
    append_json(out, value);
    return out;
}

}  // namespace luia
