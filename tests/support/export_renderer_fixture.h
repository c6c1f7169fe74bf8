/*
 * Test fixture that writes source bytes or named pipes into a temporary directory and renders one
 * of them at a time, with the default manual settings, into out.jpg in that same directory.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_renderer.h"
#include "support/image_files.h"
#include "support/test_app.h"

// One photo file at a time through the export renderer, into one target.

namespace luia {

inline Photo photo_at(const std::filesystem::path& path, std::string extension) {
    Photo p;
    p.name = path.filename().string();
    p.path = path.string();
    p.extension = std::move(extension);
    return p;
}

class ExportRenderer : public ::testing::Test {
  protected:
    std::filesystem::path put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = dir.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
    std::filesystem::path fifo(const std::string& name) {
        const std::filesystem::path path = dir.path() / name;
        // A named pipe rather than a regular file, created with owner-only permissions; the
        // expectation fails the test if mkfifo fails.
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    Status render(const std::filesystem::path& source, std::string extension) {
        return render_export_photo(photo_at(source, std::move(extension)), default_manual_settings(), target);
    }
    bool starts_with(const Status& s, const std::string& lead) {
        // True only for a failed status whose error starts with lead and goes on past it: lead "x"
        // with error "x" gives false.
        return !s && s.error().rfind(lead, 0) == 0 && s.error().size() > lead.size();
    }

    testing::TempDir dir;
    // Declared after dir, so dir is built first and its path exists when target is derived from
    // it.
    std::filesystem::path target = dir.path() / "out.jpg";
};

}  // namespace luia
