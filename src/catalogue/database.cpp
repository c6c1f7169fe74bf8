#include "catalogue/database.h"

#include "catalogue/photo_counts.h"
#include "model/path_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <system_error>

namespace luia {

namespace {

constexpr std::string_view SCHEMA = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at TEXT NOT NULL,
  last_login_at TEXT
);
CREATE INDEX IF NOT EXISTS accounts_email_idx ON accounts(email);
CREATE TABLE IF NOT EXISTS projects (
  id TEXT PRIMARY KEY,
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  client TEXT NOT NULL,
  shoot_date TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  folder_path TEXT,
  photo_count INTEGER NOT NULL DEFAULT 0,
  edit_mode TEXT NOT NULL DEFAULT 'manual',
  ai_profile TEXT NOT NULL DEFAULT 'balanced',
  manual_settings TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE IF NOT EXISTS photos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  path TEXT NOT NULL,
  extension TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  previewable INTEGER NOT NULL,
  selection_status TEXT NOT NULL DEFAULT 'unreviewed',
  ai_score REAL,
  rating INTEGER NOT NULL DEFAULT 0,
  imported_at TEXT NOT NULL,
  UNIQUE(project_id, path)
);
CREATE INDEX IF NOT EXISTS photos_project_id_idx ON photos(project_id);
CREATE INDEX IF NOT EXISTS photos_extension_idx ON photos(extension);
CREATE TABLE IF NOT EXISTS export_history (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  output_folder TEXT NOT NULL,
  source_total INTEGER NOT NULL,
  exported_total INTEGER NOT NULL,
  skipped_total INTEGER NOT NULL,
  output_mode TEXT NOT NULL,
  export_scope TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS export_history_project_id_idx ON export_history(project_id);
)sql";

// Made once the photos columns exist. Beside the status index, per-project
// indexes serve each library page in name order: all photos (and a name
// search), one status (with the extension, so that both filters are read
// from the index), one extension. The project counts live in photo_counts.
constexpr std::string_view PHOTO_INDEXES = R"sql(
CREATE INDEX IF NOT EXISTS photos_selection_status_idx ON photos(selection_status);
CREATE INDEX IF NOT EXISTS photos_project_name_idx ON photos(project_id, name);
CREATE INDEX IF NOT EXISTS photos_project_status_idx ON photos(project_id, selection_status, name, extension);
CREATE INDEX IF NOT EXISTS photos_project_extension_idx ON photos(project_id, extension, name);
DROP INDEX IF EXISTS photos_project_library_idx;
)sql";

struct ColumnMigration {
    std::string_view column;
    std::string_view statement;
    std::string_view failure;
};

constexpr ColumnMigration PROJECT_COLUMNS[] = {
    {"account_id", "ALTER TABLE projects ADD COLUMN account_id TEXT", "Nao consegui atualizar o dono do projeto: "},
    {"edit_mode", "ALTER TABLE projects ADD COLUMN edit_mode TEXT NOT NULL DEFAULT 'manual'",
     "Nao consegui atualizar o campo de modo de edicao: "},
    {"ai_profile", "ALTER TABLE projects ADD COLUMN ai_profile TEXT NOT NULL DEFAULT 'balanced'",
     "Nao consegui atualizar o campo de perfil IA: "},
    {"manual_settings", "ALTER TABLE projects ADD COLUMN manual_settings TEXT NOT NULL DEFAULT '{}'",
     "Nao consegui atualizar os ajustes manuais: "},
};

constexpr ColumnMigration PHOTO_COLUMNS[] = {
    {"selection_status", "ALTER TABLE photos ADD COLUMN selection_status TEXT NOT NULL DEFAULT 'unreviewed'",
     "Nao consegui atualizar o campo de selecao IA: "},
    {"ai_score", "ALTER TABLE photos ADD COLUMN ai_score REAL", "Nao consegui atualizar o campo de nota IA: "},
    {"rating", "ALTER TABLE photos ADD COLUMN rating INTEGER NOT NULL DEFAULT 0",
     "Nao consegui atualizar o campo de avaliacao: "},
};

// Each added column stands alone (autocommit): the ones added before a
// failure stay, and the next open adds the rest.
Status add_missing_columns(sql::Connection& db, std::string_view table, std::span<const ColumnMigration> columns) {
    auto present = table_columns(db, table);
    if (!present) return fail(present.error());
    for (const ColumnMigration& migration : columns) {
        if (std::ranges::find(*present, migration.column) != present->end()) continue;
        if (auto added = db.execute(migration.statement); !added) return fail_with(migration.failure, added.error());
    }
    return {};
}

// A database written before the counts table gets it filled from its rows,
// in one transaction, so that it is never there without its counts.
Status add_photo_counts(sql::Connection& db) {
    constexpr std::string_view present = "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'photo_counts'";
    if (auto found = db.has_row(present); !found || *found) return found ? Status{} : fail(found.error());
    auto transaction = sql::Transaction::begin(db);
    if (!transaction) return fail(transaction.error());
    // Another process may have made it since the look above.
    if (auto found = db.has_row(present); !found || *found) return found ? Status{} : fail(found.error());
    if (auto created = db.execute(PHOTO_COUNTS_TABLE); !created) return created;
    if (auto filled = db.execute(COUNT_ALL_PHOTO_ROWS); !filled) return filled;
    return transaction->commit();
}

// Whether SQLite's quick check finds the file whole: its one row is "ok".
Outcome<bool> quick_check(sql::Connection& db) {
    auto check = db.prepare("PRAGMA quick_check");
    if (!check) return fail(check.error());
    auto row = check->step();
    if (!row) return fail(row.error());
    if (!*row) return false;
    auto verdict = check->text(0);
    if (!verdict) return fail(verdict.error());
    return *verdict == "ok";
}

// What this process knows of a catalogue file's damage. The file is checked
// on its first open in the process, before anything can write to it; a
// check that could not run (a lock held too long) is tried again on the next
// open. Once found, damage stays known for every later open.
Outcome<std::shared_ptr<sql::FileDamage>> known_damage(sql::Connection& db, const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<sql::FileDamage>> checked;
    std::lock_guard lock(mutex);
    if (auto found = checked.find(file); found != checked.end()) return found->second;
    auto damage = std::make_shared<sql::FileDamage>();
    damage->text = "o banco local esta danificado (" + path_text(file) + ")";
    db.watch_damage(damage);
    auto whole = quick_check(db);
    if (!whole && !damage->found) return fail(whole.error());
    if (whole && !*whole) damage->found = true;
    checked.emplace(file, damage);
    return damage;
}

// A damaged catalogue is only read: opened read-only, with neither the
// schema nor the column upgrades, each of which could write.
Outcome<sql::Connection> open_damaged(const std::filesystem::path& file, std::shared_ptr<sql::FileDamage> damage) {
    auto db = sql::Connection::open(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    if (!db) return fail_with("Nao consegui abrir o banco local: ", db.error());
    db->watch_damage(std::move(damage));
    if (auto timeout = db->set_busy_timeout(5000); !timeout)
        return fail_with("Nao consegui abrir o banco local: ", timeout.error());
    return db;
}

}  // namespace

Outcome<std::vector<std::string>> table_columns(sql::Connection& db, std::string_view table) {
    // The table-valued form of PRAGMA table_info takes the name as a bound
    // parameter; column 0 of its selection is the column name.
    auto query = db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!query) return fail_with("Nao consegui ler a estrutura do banco: ", query.error());
    if (auto bound = query->bind(1, table); !bound)
        return fail_with("Nao consegui mapear a estrutura do banco: ", bound.error());
    std::vector<std::string> names;
    while (true) {
        auto row = query->step();
        if (!row) return fail_with("Nao consegui ler uma coluna: ", row.error());
        if (!*row) break;
        auto name = query->text(0);
        if (!name) return fail_with("Nao consegui ler uma coluna: ", name.error());
        names.push_back(std::move(*name));
    }
    return names;
}

Status migrate_photos_columns(sql::Connection& db) { return add_missing_columns(db, "photos", PHOTO_COLUMNS); }

Outcome<sql::Connection> open_database(const AppHandle& app) {
    auto folder = app.app_data_dir();
    if (!folder) return fail_with("Nao consegui localizar a pasta de dados do app: ", folder.error());

    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) return fail_with("Nao consegui criar a pasta de dados do app: ", error.message());

    const std::filesystem::path file = *folder / DATABASE_FILE_NAME;
    auto db =
        sql::Connection::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    if (!db) return fail_with("Nao consegui abrir o banco local: ", db.error());
    if (auto timeout = db->set_busy_timeout(5000); !timeout)
        return fail_with("Nao consegui abrir o banco local: ", timeout.error());
    // A check that cannot read the file fails as the schema, the next step,
    // would have failed.
    auto damage = known_damage(*db, file);
    if (!damage) return fail_with("Nao consegui preparar o banco local: ", damage.error());
    db->watch_damage(*damage);
    if ((*damage)->found) return open_damaged(file, *damage);

    if (auto schema = db->execute(SCHEMA); !schema)
        return fail_with("Nao consegui preparar o banco local: ", schema.error());
    if (auto projects = add_missing_columns(*db, "projects", PROJECT_COLUMNS); !projects) return fail(projects.error());
    if (auto photos = migrate_photos_columns(*db); !photos) return fail(photos.error());
    if (auto index = db->execute(PHOTO_INDEXES); !index)
        return fail_with("Nao consegui preparar o banco local: ", index.error());
    if (auto counts = add_photo_counts(*db); !counts)
        return fail_with("Nao consegui preparar o banco local: ", counts.error());
    return db;
}

}  // namespace luia
