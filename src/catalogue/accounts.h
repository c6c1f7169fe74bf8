#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// Columns 0..4 of a row (id, name, email, created_at, last_login_at) as an
// Account; the error is the database's text.
Outcome<Account> account_from_row(const sql::Statement& row);

// Succeeds when an account row has exactly this id.
Status ensure_account_exists(sql::Connection& db, std::string_view account_id);

// Every account, most recently used first.
Outcome<std::vector<Account>> read_accounts(sql::Connection& db);

// Whether an account already has this login.
Outcome<bool> login_taken(sql::Connection& db, std::string_view login);

// Adds the account's row with its password hash.
Status insert_account(sql::Connection& db, const Account& account, const std::string& password_hash);

struct StoredAccount {
    Account account;
    std::string password_hash;
};

// The account of that login with its saved password hash; nothing when no
// account has it.
Outcome<std::optional<StoredAccount>> stored_account_of_login(sql::Connection& db, std::string_view login);

Status store_last_login(sql::Connection& db, std::string_view account_id, std::string_view when);

}  // namespace luia
