/*
 * Runs the account commands, opening a fresh database connection for each call. Creation trims and
 * checks the name, normalizes the login, requires six code points of password, rejects a taken
 * login and stores a hash. Login finds the account, verifies the hash and records the new
 * last-login time. Each failure returns Portuguese text as the error.
 */
#include "catalogue/account_commands.h"

#include "catalogue/accounts.h"
#include "catalogue/database.h"
#include "catalogue/login.h"
#include "catalogue/password.h"
#include "catalogue/unicode_text.h"
#include "catalogue/uuid.h"
#include "model/timestamp.h"

namespace luia {

namespace {

// Used both for an unknown login and for a wrong password, so the answer does not reveal which of
// the two failed.
constexpr const char* WRONG_LOGIN_OR_PASSWORD = "Email ou senha incorretos.";

}  // namespace

Outcome<std::vector<Account>> list_accounts(const AppHandle& app) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    return read_accounts(*db);
}

Outcome<Account> create_account(const AppHandle& app, CreateAccountPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());

    const std::string name(trim_white_space(payload.name));
    if (name.size() < 2) return fail("Informe o nome da conta.");
    auto login = normalize_login(payload.email);
    if (!login) return fail(login.error());
    // Counts code points, not bytes. For example, "ção123" is six code points in eight bytes, so
    // it passes.
    if (code_point_count(payload.password) < 6) return fail("A senha precisa ter pelo menos 6 caracteres.");

    auto taken = login_taken(*db, *login);
    if (!taken) return fail(taken.error());
    if (*taken) return fail("Ja existe uma conta local com esse email ou usuario.");

    auto password_hash = hash_password(payload.password);
    if (!password_hash) return fail(password_hash.error());

    Account account{new_identifier(), name, std::move(*login), timestamp_now(), std::nullopt};
    // A new account counts as logged in at its creation time, so last_login_at equals created_at
    // instead of staying empty.
    account.last_login_at = account.created_at;
    if (auto stored = insert_account(*db, account, *password_hash); !stored) return fail(stored.error());
    return account;
}

Outcome<Account> login_account(const AppHandle& app, LoginAccountPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    auto login = normalize_login(payload.email);
    if (!login) return fail(login.error());

    auto stored = stored_account_of_login(*db, *login);
    if (!stored) return fail(stored.error());
    if (!*stored) return fail(WRONG_LOGIN_OR_PASSWORD);

    auto matches = verify_password((*stored)->password_hash, payload.password);
    // A saved hash that cannot be read fails with its own message instead of the wrong-password
    // text.
    if (!matches) return fail_with("Nao consegui ler a senha salva da conta: ", matches.error());
    if (!*matches) return fail(WRONG_LOGIN_OR_PASSWORD);

    Account account = std::move((*stored)->account);
    const std::string now = timestamp_now();
    // The row is updated before the account is returned, so a failed update answers an error and
    // the login does not succeed.
    if (auto updated = store_last_login(*db, account.id, now); !updated) return fail(updated.error());
    account.last_login_at = now;
    return account;
}

}  // namespace luia
