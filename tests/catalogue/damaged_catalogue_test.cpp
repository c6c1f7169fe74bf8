/*
 * Tests how the commands behave on a catalogue file that is damaged on disk. The fixture builds a
 * healthy database through a separate TestApp, keeps its bytes, and derives a copy whose middle
 * third is overwritten with pseudo-random bytes. Each test places one of these images in the data
 * folder of the app under test and then drives commands through the CommandCalls helpers. The
 * checks require every write to fail with a text that ends in the damage message naming the file,
 * require reads either to answer or to fail the same way, and require the file bytes to stay
 * exactly as placed. A lock that another connection holds on the first open must not be taken for
 * damage.
 */
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "database_file.h"
#include "support/command_calls.h"

namespace luia {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the whole file into memory; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the file with exactly these bytes, truncating any longer content that was there before.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A catalogue of 2,000 photos with random bytes over its middle third, as a
// failing disk or a broken copy leaves it: made in a data folder of its own,
// so that the folder under test has never been opened in this process.
class DamagedCatalogue : public testing::CommandCalls {
  protected:
    void SetUp() override {
        testing::TestApp builder;
        {
            // The connection lives only in this block, so it is closed before the file's bytes are
            // read.
            sql::Connection db;
            // Seeds one account, one project and 2,000 photos spread over seven card folders, with
            // the photo rows generated by a recursive CTE.
            ASSERT_NO_FATAL_FAILURE(testing::open_seeded(
                builder, db,
                "INSERT INTO accounts VALUES ('a1', 'Ana', 'ana', 'x', '1', '1');"
                "INSERT INTO projects (id, account_id, name, client, status, created_at) VALUES "
                "('p1', 'a1', 'Casamento', 'Cliente', 'ready', '1');"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at) "
                "SELECT 'p1', 'IMG_' || i || '.jpg', '/shoot/card' || (i % 7) || '/IMG_' || i || '.jpg', 'jpg', "
                "24000000 + i, 1, '1' FROM n;"));
            // The photos went straight into the table, so photo_counts is rebuilt to match them.
            testing::recount_photos(db);
        }
        whole = read_bytes(testing::database_path(builder));
        damaged = whole;
        // A fixed seed gives the same damaged bytes on every run, so a failure can be reproduced.
        std::mt19937 random(25);
        // For a 3,000-byte file this overwrites offsets 1,000 to 1,999, leaving the first third,
        // which holds the file header, intact.
        for (std::size_t at = damaged.size() / 3; at < damaged.size() * 2 / 3; ++at)
            damaged[at] = static_cast<std::uint8_t>(random());
        // Only the folder is created here; each test then puts the file itself.
        fs::create_directories(app.data_dir());
    }

    void put(const std::vector<std::uint8_t>& bytes) { write_bytes(file, bytes); }

    // No journal or log beside the file, which could change it later.
    void expect_no_companion_files() {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix;
    }

    // The text of a call that must fail; the answer itself when it succeeds.
    std::string refused(std::string_view command, const json& args) {
        const CommandAnswer answer = call(command, args);
        EXPECT_FALSE(answer.ok) << command << ": " << answer.json;
        // A failure carries its text as a JSON string, so the string is parsed to get the plain
        // message.
        return answer.ok ? answer.json : json::parse(answer.json).get<std::string>();
    }

    // Arguments that mark photo `number` selected with rating 80. The path follows the seeded
    // pattern, so photo 1000 lives under card6, because 1000 % 7 is 6.
    json select_photo(int number) {
        return {{"payload",
                 {{"projectId", "p1"},
                  {"path", "/shoot/card" + std::to_string(number % 7) + "/IMG_" + std::to_string(number) + ".jpg"},
                  {"selectionStatus", "selected"},
                  {"rating", 80}}}};
    }

    // The file of the app under test, not the one built through builder.
    const fs::path file = testing::database_path(app);
    // Failures caused by damage are expected to end with this text.
    const std::string damage = "o banco local esta danificado (" + file.string() + ")";
    std::vector<std::uint8_t> whole, damaged;
};

TEST_F(DamagedCatalogue, RefusesEveryWriteWithTheTextAndIsNeverWritten) {
    put(damaged);
    struct Write {
        const char* command;
        json args;
        std::string failure;
    };
    // An empty failure text means that only the common start and the damage ending are checked for
    // that command.
    const Write writes[] = {
        {"create_account",
         {{"payload", {{"name", "Bia"}, {"email", "bia"}, {"password", "segredo"}}}},
         "Nao consegui criar a conta local: "},
        {"update_photo_selection", select_photo(1000), ""},
        {"create_project",
         {{"payload", {{"accountId", "a1"}, {"name", "Outro"}, {"client", "C"}, {"shootDate", ""}}}},
         ""},
        {"delete_project", {{"projectId", "p1"}, {"accountId", "a1"}}, ""},
    };
    for (const Write& write : writes) {
        const std::string text = refused(write.command, write.args);
        EXPECT_TRUE(text.starts_with("Nao consegui ") && text.ends_with(damage)) << write.command << ": " << text;
        if (!write.failure.empty()) EXPECT_EQ(text, write.failure + damage) << write.command;
    }
    // Reads answer from what is left, or say the same.
    const CommandAnswer accounts = call("list_accounts", json::object());
    // Reads may succeed from the pages that were left whole; only a read that fails must name the
    // damage.
    if (!accounts.ok) EXPECT_TRUE(json::parse(accounts.json).get<std::string>().ends_with(damage)) << accounts.json;
    const CommandAnswer photos = call("get_project_photos", {{"projectId", "p1"}});
    if (!photos.ok) EXPECT_TRUE(json::parse(photos.json).get<std::string>().ends_with(damage)) << photos.json;

    // The bytes are compared whole, so no command may have written to the damaged file.
    EXPECT_TRUE(read_bytes(file) == damaged);
    expect_no_companion_files();
}

TEST_F(DamagedCatalogue, DamageFoundByACommandRefusesTheWritesAfterIt) {
    put(whole);
    ok("update_photo_selection", select_photo(1));  // checked whole on this first open
    const std::vector<std::uint8_t> checked = read_bytes(file);
    std::vector<std::uint8_t> later = damaged;
    // Takes the first third as the checked open left it, so the file's start matches what was
    // checked and only pages further in are damaged.
    std::copy(checked.begin(), checked.begin() + checked.size() / 3, later.begin());
    put(later);

    // The write that meets the damage fails, and marks the file: a write
    // that would touch only whole pages is refused after it.
    const std::string found = refused("update_photo_selection", select_photo(1500));
    EXPECT_EQ(found, "Nao consegui salvar a selecao da foto: " + damage);
    const std::string after =
        refused("create_account", {{"payload", {{"name", "Bia"}, {"email", "bia"}, {"password", "segredo"}}}});
    EXPECT_EQ(after, "Nao consegui criar a conta local: " + damage);
    // Neither call changed the file.
    EXPECT_TRUE(read_bytes(file) == later);
    expect_no_companion_files();
}

TEST_F(DamagedCatalogue, ALockHeldByAnotherInstanceOnTheFirstOpenIsNoDamage) {
    put(whole);
    {
        sql::Connection other = testing::open_file(file);
        // Another connection holds an exclusive lock, so the first open of the app under test
        // cannot read the file.
        testing::execute(other, "BEGIN EXCLUSIVE");
        // The lock error comes through as SQLite's own text, not as the damage message.
        EXPECT_EQ(refused("list_accounts", json::object()), "Nao consegui preparar o banco local: database is locked");
    }
    // Once the lock is released, the same app opens the file and writes normally, so the failed
    // open did not mark the file as damaged.
    ok("create_account", {{"payload", {{"name", "Bia"}, {"email", "bia"}, {"password", "segredo"}}}});
}

// The undamaged image is the control case: writes and reads succeed, and all 2,000 seeded photos
// are counted.
TEST_F(DamagedCatalogue, AWholeCatalogueIsUsedAsBefore) {
    put(whole);
    ok("update_photo_selection", select_photo(1000));
    EXPECT_EQ(ok("get_project_photos", {{"projectId", "p1"}})["total"], 2000);
    ok("create_account", {{"payload", {{"name", "Bia"}, {"email", "bia"}, {"password", "segredo"}}}});
}

}  // namespace
}  // namespace luia
