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
    f("createdAt", r.createdAt);
    f("lastLoginAt", r.lastLoginAt);
}

template <SameRecord<Project> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("accountId", r.accountId);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shootDate);
    f("status", r.status);
    f("createdAt", r.createdAt);
    f("folderPath", r.folderPath);
    f("photoCount", r.photoCount);
    f("editMode", r.editMode);
    f("aiProfile", r.aiProfile);
    f("manualSettings", r.manualSettings);
}

template <SameRecord<Photo> T, class F>
void for_each_field(T& r, F&& f) {
    f("name", r.name);
    f("path", r.path);
    f("extension", r.extension);
    f("sizeBytes", r.sizeBytes);
    f("previewable", r.previewable);
    f("selectionStatus", r.selectionStatus);
    f("aiScore", r.aiScore);
    f("rating", r.rating);
}

template <SameRecord<ExtensionCount> T, class F>
void for_each_field(T& r, F&& f) {
    f("extension", r.extension);
    f("count", r.count);
}

template <SameRecord<PhotoLibrary> T, class F>
void for_each_field(T& r, F&& f) {
    f("folderPath", r.folderPath);
    f("total", r.total);
    f("filteredTotal", r.filteredTotal);
    f("skipped", r.skipped);
    f("previewableTotal", r.previewableTotal);
    f("rawTotal", r.rawTotal);
    f("unreviewedTotal", r.unreviewedTotal);
    f("selectedTotal", r.selectedTotal);
    f("rejectedTotal", r.rejectedTotal);
    f("extensionCounts", r.extensionCounts);
    f("photos", r.photos);
}

template <SameRecord<ExportResult> T, class F>
void for_each_field(T& r, F&& f) {
    f("outputFolder", r.outputFolder);
    f("sourceTotal", r.sourceTotal);
    f("exportedTotal", r.exportedTotal);
    f("skippedTotal", r.skippedTotal);
}

template <SameRecord<ExportHistoryEntry> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("projectId", r.projectId);
    f("outputFolder", r.outputFolder);
    f("sourceTotal", r.sourceTotal);
    f("exportedTotal", r.exportedTotal);
    f("skippedTotal", r.skippedTotal);
    f("outputMode", r.outputMode);
    f("exportScope", r.exportScope);
    f("createdAt", r.createdAt);
}

template <SameRecord<ExportProgress> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.projectId);
    f("outputFolder", r.outputFolder);
    f("sourceTotal", r.sourceTotal);
    f("processedTotal", r.processedTotal);
    f("exportedTotal", r.exportedTotal);
    f("skippedTotal", r.skippedTotal);
    f("status", r.status);
}

}  // namespace luia
