/*
 * Lists the JSON key of every member of each result record, in the order that the writer in
 * record_json.cpp emits them. Keys are camelCase while members are snake_case, so renaming a
 * member leaves the wire key unchanged, and renaming a key changes what the page reads. The
 * SameRecord constraint lets one overload serve both const and non-const records. The writer
 * passes each member as it stands, so the member's type decides whether it becomes a string, a
 * number, null, an array or a nested object.
 */
#pragma once

#include "model/record_traits.h"
#include "model/records.h"

namespace luia {

// The keys of each result record in declared order, the order in which the
// page receives them. for_each_field(record, f) calls f(key, member) for
// every field; the record may be const.

template <SameRecord<Account> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("email", r.email);
    f("createdAt", r.created_at);
    // This member is optional: an absent login time goes out as null, and the key stays present.
    f("lastLoginAt", r.last_login_at);
}

template <SameRecord<Project> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("accountId", r.account_id);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shoot_date);
    f("status", r.status);
    f("createdAt", r.created_at);
    f("folderPath", r.folder_path);
    f("photoCount", r.photo_count);
    f("editMode", r.edit_mode);
    f("aiProfile", r.ai_profile);
    // A nested record, written by append_manual_settings rather than as a plain field.
    f("manualSettings", r.manual_settings);
}

template <SameRecord<Photo> T, class F>
void for_each_field(T& r, F&& f) {
    f("name", r.name);
    f("path", r.path);
    f("extension", r.extension);
    f("sizeBytes", r.size_bytes);
    f("previewable", r.previewable);
    f("selectionStatus", r.selection_status);
    f("aiScore", r.ai_score);
    f("rating", r.rating);
}

template <SameRecord<ExtensionCount> T, class F>
void for_each_field(T& r, F&& f) {
    f("extension", r.extension);
    f("count", r.count);
}

template <SameRecord<PhotoLibrary> T, class F>
void for_each_field(T& r, F&& f) {
    f("folderPath", r.folder_path);
    f("total", r.total);
    f("filteredTotal", r.filtered_total);
    f("skipped", r.skipped);
    f("previewableTotal", r.previewable_total);
    f("rawTotal", r.raw_total);
    f("unreviewedTotal", r.unreviewed_total);
    f("selectedTotal", r.selected_total);
    f("rejectedTotal", r.rejected_total);
    f("extensionCounts", r.extension_counts);
    // Vectors become JSON arrays of the element records, so photos nests one Photo object per
    // entry.
    f("photos", r.photos);
}

template <SameRecord<ExportResult> T, class F>
void for_each_field(T& r, F&& f) {
    f("outputFolder", r.output_folder);
    f("sourceTotal", r.source_total);
    f("exportedTotal", r.exported_total);
    f("skippedTotal", r.skipped_total);
}

template <SameRecord<ExportHistoryEntry> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("projectId", r.project_id);
    f("outputFolder", r.output_folder);
    f("sourceTotal", r.source_total);
    f("exportedTotal", r.exported_total);
    f("skippedTotal", r.skipped_total);
    f("outputMode", r.output_mode);
    // A plain string here, so this key is never null in history entries.
    f("exportScope", r.export_scope);
    f("createdAt", r.created_at);
}

template <SameRecord<ExportProgress> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.project_id);
    f("outputFolder", r.output_folder);
    f("sourceTotal", r.source_total);
    f("processedTotal", r.processed_total);
    f("exportedTotal", r.exported_total);
    f("skippedTotal", r.skipped_total);
    f("status", r.status);
}

}  // namespace luia
