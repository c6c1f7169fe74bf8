#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/database.h"
#include "database_file.h"
#include "photo_tree.h"
#include "support/command_calls.h"

namespace luia::testing {

// Photo commands called as the page calls them, on a real database file in
// the test's data folder and real folders made beside it.
class PhotoCommandTest : public CommandCalls {
  protected:
    // The test's own connection, opened (and the database created) on first use.
    sql::Connection& db() {
        if (!db_) {
            auto opened = open_database(app);
            EXPECT_TRUE(opened.has_value()) << opened.error();
            db_ = std::move(*opened);
        }
        return *db_;
    }

    void add_project(const std::string& id) {
        execute(db(), "INSERT INTO projects (id, name, client, status, created_at) VALUES ('" + id +
                          "', 'Ensaio', 'Cliente', 'importing', '1')");
    }

    // "folder|count|status" of a project row.
    std::string project_state(const std::string& id) {
        return scalar_text(db(),
                           "SELECT ifnull(folder_path, '<null>') || '|' || photo_count || '|' || status FROM "
                           "projects WHERE id = '" +
                               id + "'");
    }

    static std::vector<std::string> names(const nlohmann::json& library) {
        std::vector<std::string> out;
        for (const auto& photo : library["photos"]) out.push_back(photo["name"]);
        return out;
    }

    const std::filesystem::path shoot = app.root() / "shoot";

  private:
    std::optional<sql::Connection> db_;
};

}  // namespace luia::testing
