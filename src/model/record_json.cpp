#include "model/record_json.h"

#include "model/json_writer.h"
#include "model/manual_settings_json.h"

namespace luia {

void append_json(std::string& out, const Account& account) {
    JsonObjectWriter object(out);
    object.field("id", account.id);
    object.field("name", account.name);
    object.field("email", account.email);
    object.field("createdAt", account.createdAt);
    object.field("lastLoginAt", account.lastLoginAt);
}

void append_json(std::string& out, const Project& project) {
    JsonObjectWriter object(out);
    object.field("id", project.id);
    object.field("accountId", project.accountId);
    object.field("name", project.name);
    object.field("client", project.client);
    object.field("shootDate", project.shootDate);
    object.field("status", project.status);
    object.field("createdAt", project.createdAt);
    object.field("folderPath", project.folderPath);
    object.field("photoCount", project.photoCount);
    object.field("editMode", project.editMode);
    object.field("aiProfile", project.aiProfile);
    append_manual_settings(object.key("manualSettings"), project.manualSettings);
}

void append_json(std::string& out, const Photo& photo) {
    JsonObjectWriter object(out);
    object.field("name", photo.name);
    object.field("path", photo.path);
    object.field("extension", photo.extension);
    object.field("sizeBytes", photo.sizeBytes);
    object.field("previewable", photo.previewable);
    object.field("selectionStatus", photo.selectionStatus);
    object.field("aiScore", photo.aiScore);
    object.field("rating", photo.rating);
}

void append_json(std::string& out, const ExtensionCount& count) {
    JsonObjectWriter object(out);
    object.field("extension", count.extension);
    object.field("count", count.count);
}

void append_json(std::string& out, const PhotoLibrary& library) {
    JsonObjectWriter object(out);
    object.field("folderPath", library.folderPath);
    object.field("total", library.total);
    object.field("filteredTotal", library.filteredTotal);
    object.field("skipped", library.skipped);
    object.field("previewableTotal", library.previewableTotal);
    object.field("rawTotal", library.rawTotal);
    object.field("unreviewedTotal", library.unreviewedTotal);
    object.field("selectedTotal", library.selectedTotal);
    object.field("rejectedTotal", library.rejectedTotal);
    append_json(object.key("extensionCounts"), library.extensionCounts);
    append_json(object.key("photos"), library.photos);
}

void append_json(std::string& out, const ExportResult& result) {
    JsonObjectWriter object(out);
    object.field("outputFolder", result.outputFolder);
    object.field("sourceTotal", result.sourceTotal);
    object.field("exportedTotal", result.exportedTotal);
    object.field("skippedTotal", result.skippedTotal);
}

void append_json(std::string& out, const ExportHistoryEntry& entry) {
    JsonObjectWriter object(out);
    object.field("id", entry.id);
    object.field("projectId", entry.projectId);
    object.field("outputFolder", entry.outputFolder);
    object.field("sourceTotal", entry.sourceTotal);
    object.field("exportedTotal", entry.exportedTotal);
    object.field("skippedTotal", entry.skippedTotal);
    object.field("outputMode", entry.outputMode);
    object.field("exportScope", entry.exportScope);
    object.field("createdAt", entry.createdAt);
}

void append_json(std::string& out, const ExportProgress& progress) {
    JsonObjectWriter object(out);
    object.field("projectId", progress.projectId);
    object.field("outputFolder", progress.outputFolder);
    object.field("sourceTotal", progress.sourceTotal);
    object.field("processedTotal", progress.processedTotal);
    object.field("exportedTotal", progress.exportedTotal);
    object.field("skippedTotal", progress.skippedTotal);
    object.field("status", progress.status);
}

}  // namespace luia
