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
    std::string createdAt;
    std::optional<std::string> lastLoginAt;
};

struct Project {
    std::string id;
    std::optional<std::string> accountId;
    std::string name;
    std::string client;
    std::string shootDate;
    std::string status;
    std::string createdAt;
    std::optional<std::string> folderPath;
    std::int64_t photoCount = 0;
    std::string editMode;
    std::string aiProfile;
    ManualEditSettings manualSettings;
};

struct Photo {
    std::string name;
    std::string path;
    std::string extension;
    std::int64_t sizeBytes = 0;
    bool previewable = false;
    std::string selectionStatus;
    std::optional<double> aiScore;
    std::int64_t rating = 0;
};

struct ExtensionCount {
    std::string extension;
    std::uint64_t count = 0;
};

struct PhotoLibrary {
    std::string folderPath;
    std::uint64_t total = 0;
    std::uint64_t filteredTotal = 0;
    std::uint64_t skipped = 0;
    std::uint64_t previewableTotal = 0;
    std::uint64_t rawTotal = 0;
    std::uint64_t unreviewedTotal = 0;
    std::uint64_t selectedTotal = 0;
    std::uint64_t rejectedTotal = 0;
    std::vector<ExtensionCount> extensionCounts;
    std::vector<Photo> photos;
};

struct ExportResult {
    std::string outputFolder;
    std::uint64_t sourceTotal = 0;
    std::uint64_t exportedTotal = 0;
    std::uint64_t skippedTotal = 0;
};

struct ExportHistoryEntry {
    std::string id;
    std::string projectId;
    std::string outputFolder;
    std::uint64_t sourceTotal = 0;
    std::uint64_t exportedTotal = 0;
    std::uint64_t skippedTotal = 0;
    std::string outputMode;
    std::string exportScope;
    std::string createdAt;
};

struct ExportProgress {
    std::string projectId;
    std::string outputFolder;
    std::uint64_t sourceTotal = 0;
    std::uint64_t processedTotal = 0;
    std::uint64_t exportedTotal = 0;
    std::uint64_t skippedTotal = 0;
    std::string status;
};

}  // namespace luia
