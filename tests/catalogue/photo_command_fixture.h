#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "catalogue/database.h"
#include "database_file.h"
#include "photo_tree.h"
#include "support/test_app.h"

namespace luia::testing {

// Photo commands called as the page calls them, on a real database file in
// the test's data folder and real folders made beside it.
class PhotoCommandTest : public ::testing::Test {
protected:
    // The answer of a call that must succeed, parsed.
    nlohmann::json ok(std::string_view name, nlohmann::json args) {
        auto answer = command_handler(app, name, CommandArguments(std::move(args)));
        EXPECT_TRUE(answer.has_value()) << name;
        if (!answer) return nullptr;
        EXPECT_TRUE(answer->ok) << name << ": " << answer->json;
        return nlohmann::json::parse(answer->json);
    }

    // The error text of a call that must fail.
    std::string error(std::string_view name, nlohmann::json args) {
        auto answer = command_handler(app, name, CommandArguments(std::move(args)));
        EXPECT_TRUE(answer.has_value()) << name;
        if (!answer) return "";
        EXPECT_FALSE(answer->ok) << name << ": " << answer->json;
        return nlohmann::json::parse(answer->json).get<std::string>();
    }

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
        return scalar_text(db(), "SELECT ifnull(folder_path, '<null>') || '|' || photo_count || '|' || status FROM "
                                 "projects WHERE id = '" + id + "'");
    }

    static std::vector<std::string> names(const nlohmann::json& library) {
        std::vector<std::string> out;
        for (const auto& photo : library["photos"]) out.push_back(photo["name"]);
        return out;
    }

    TestApp app;
    const std::filesystem::path shoot = app.root() / "shoot";

private:
    std::optional<sql::Connection> db_;
};

}  // namespace luia::testing
