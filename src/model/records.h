/*
 * Plain records that the native side sends back to the page, turned into JSON by record_json.cpp
 * with the keys of record_fields.h. Member order matches key order, but the key list, not the
 * struct, sets the wire order.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/manual_settings.h"

namespace luia {

// The records that leave the native side as JSON; fields in wire order.

struct Account {
    std::string id;
    std::string name;
    std::string email;
    std::string created_at;
    // Optional members go out as null rather than being dropped.
    std::optional<std::string> last_login_at;
};

struct Project {
    std::string id;
    std::optional<std::string> account_id;
    std::string name;
    std::string client;
    std::string shoot_date;
    std::string status;
    std::string created_at;
    std::optional<std::string> folder_path;
    std::int64_t photo_count = 0;
    std::string edit_mode;
    std::string ai_profile;
    ManualEditSettings manual_settings;
};

struct Photo {
    std::string name;
    std::string path;
    std::string extension;
    std::int64_t size_bytes = 0;
    bool previewable = false;
    std::string selection_status;
    // An optional double, written as null on the wire when empty.
    std::optional<double> ai_score;
    std::int64_t rating = 0;
};

struct ExtensionCount {
    std::string extension;
    // The counts and totals are unsigned, so none of them can go out negative.
    std::uint64_t count = 0;
};

struct PhotoLibrary {
    std::string folder_path;
    std::uint64_t total = 0;
    std::uint64_t filtered_total = 0;
    std::uint64_t skipped = 0;
    std::uint64_t previewable_total = 0;
    std::uint64_t raw_total = 0;
    std::uint64_t unreviewed_total = 0;
    std::uint64_t selected_total = 0;
    std::uint64_t rejected_total = 0;
    // Written as arrays of nested objects, in vector order.
    std::vector<ExtensionCount> extension_counts;
    std::vector<Photo> photos;
};

struct ExportResult {
    std::string output_folder;
    std::uint64_t source_total = 0;
    std::uint64_t exported_total = 0;
    std::uint64_t skipped_total = 0;
};

struct ExportHistoryEntry {
    std::string id;
    std::string project_id;
    std::string output_folder;
    std::uint64_t source_total = 0;
    std::uint64_t exported_total = 0;
    std::uint64_t skipped_total = 0;
    std::string output_mode;
    // A plain string here, while ExportProjectPayload carries the scope as optional.
    std::string export_scope;
    std::string created_at;
};

struct ExportProgress {
    std::string project_id;
    std::string output_folder;
    std::uint64_t source_total = 0;
    std::uint64_t processed_total = 0;
    std::uint64_t exported_total = 0;
    std::uint64_t skipped_total = 0;
    std::string status;
};

}  // namespace luia
