#pragma once

#include <string_view>
#include <vector>

#include "bridge/app_handle.h"
#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

// Columns 0..4 of a row (id, name, email, created_at, last_login_at) as an
// Account; the error is the database's text.
Outcome<Account> account_from_row(const sql::Statement& row);

// Succeeds when an account row has exactly this id.
Status ensure_account_exists(sql::Connection& db, std::string_view account_id);

// Every account, most recently used first.
Outcome<std::vector<Account>> list_accounts(const AppHandle& app);

Outcome<Account> create_account(const AppHandle& app, CreateAccountPayload payload);

// The account of that login and password, with its last login moved to now.
Outcome<Account> login_account(const AppHandle& app, LoginAccountPayload payload);

}  // namespace luia
