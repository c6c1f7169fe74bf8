#pragma once

#include <vector>

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

// Every account, most recently used first.
Outcome<std::vector<Account>> list_accounts(const AppHandle& app);

Outcome<Account> create_account(const AppHandle& app, CreateAccountPayload payload);

// The account of that login and password, with its last login moved to now.
Outcome<Account> login_account(const AppHandle& app, LoginAccountPayload payload);

}  // namespace luia
