/*
 * Reads and writes the accounts table through the sql wrapper, prefixing each database error with
 * Portuguese text that names the step that failed. account_from_row serves both the list and the
 * login lookup. The lookup selects the same five columns first and the password hash as column 5,
 * so the column order of both SELECTs must stay in step.
 */
#include "catalogue/accounts.h"

namespace luia {

Outcome<Account> account_from_row(const sql::Statement& row) {
    sql::RowReader read(row);
    // All five columns are read before status() is checked, and a failed read surfaces there.
    Account account{read.text(0), read.text(1), read.text(2), read.text(3), read.optional_text(4)};
    if (!read.status()) return fail(read.status().error());
    return account;
}

Status ensure_account_exists(sql::Connection& db, std::string_view account_id) {
    auto found = db.has_row("SELECT id FROM accounts WHERE id = ?1", account_id);
    if (!found) return fail_with("Nao consegui validar a conta local: ", found.error());
    if (!*found) return fail("Conta local nao encontrada.");
    return {};
}

Outcome<std::vector<Account>> read_accounts(sql::Connection& db) {
    // An account that never logged in ranks by its created_at in place of the missing
    // last_login_at, among the others, newest first.
    auto query = db.prepare(
        "SELECT id, name, email, created_at, last_login_at FROM accounts"
        " ORDER BY COALESCE(last_login_at, created_at) DESC");
    if (!query) return fail_with("Nao consegui carregar as contas locais: ", query.error());
    return sql::collect_rows(*query, account_from_row, "Nao consegui montar as contas locais: ");
}

Outcome<bool> login_taken(sql::Connection& db, std::string_view login) {
    // Matches the email column, which holds the normalized login, so the caller must pass a login
    // that is already normalized.
    auto taken = db.has_row("SELECT id FROM accounts WHERE email = ?1", login);
    if (!taken) return fail_with("Nao consegui verificar a conta local: ", taken.error());
    return *taken;
}

Status insert_account(sql::Connection& db, const Account& account, const std::string& password_hash) {
    auto stored = db.run(
        "INSERT INTO accounts (id, name, email, password_hash, created_at, last_login_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        account.id, account.name, account.email, password_hash, account.created_at, account.last_login_at);
    if (!stored) return fail_with("Nao consegui criar a conta local: ", stored.error());
    return {};
}

Outcome<std::optional<StoredAccount>> stored_account_of_login(sql::Connection& db, std::string_view login) {
    const std::string failure = "Nao consegui carregar a conta local: ";
    auto query =
        db.prepare("SELECT id, name, email, created_at, last_login_at, password_hash FROM accounts WHERE email = ?1");
    if (!query) return fail_with(failure, query.error());
    // email is UNIQUE in the schema, so at most one row can match and a single step is enough.
    if (auto bound = query->bind(1, login); !bound) return fail_with(failure, bound.error());
    auto row = query->step();
    if (!row) return fail_with(failure, row.error());
    // Finding no row is not an error: the outcome holds an empty optional, which login_account
    // answers as a wrong login.
    if (!*row) return std::optional<StoredAccount>();
    auto account = account_from_row(*query);
    if (!account) return fail_with(failure, account.error());
    // Column 5 is password_hash, read after the five columns that account_from_row takes.
    auto hash = query->text(5);
    if (!hash) return fail_with(failure, hash.error());
    return std::optional<StoredAccount>(StoredAccount{std::move(*account), std::move(*hash)});
}

Status store_last_login(sql::Connection& db, std::string_view account_id, std::string_view when) {
    auto updated = db.run("UPDATE accounts SET last_login_at = ?1 WHERE id = ?2", when, account_id);
    if (!updated) return fail_with("Nao consegui atualizar o acesso da conta: ", updated.error());
    return {};
}

}  // namespace luia
