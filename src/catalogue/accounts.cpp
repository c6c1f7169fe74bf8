#include "catalogue/accounts.h"

#include "catalogue/database.h"
#include "catalogue/login.h"
#include "catalogue/password.h"
#include "catalogue/timestamp.h"
#include "catalogue/unicode_text.h"
#include "catalogue/uuid.h"

namespace luia {

namespace {

constexpr const char* WRONG_LOGIN_OR_PASSWORD = "Email ou senha incorretos.";

struct StoredAccount {
    Account account;
    std::string password_hash;
};

Outcome<std::optional<StoredAccount>> stored_account_of_login(sql::Connection& db, const std::string& login) {
    auto query = db.prepare(
        "SELECT id, name, email, created_at, last_login_at, password_hash FROM accounts WHERE email = ?1");
    if (!query) return fail(query.error());
    if (auto bound = query->bind(1, login); !bound) return fail(bound.error());
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<StoredAccount>();
    auto account = account_from_row(*query);
    if (!account) return fail(account.error());
    auto hash = query->text(5);
    if (!hash) return fail(hash.error());
    return std::optional<StoredAccount>(StoredAccount{std::move(*account), std::move(*hash)});
}

}  // namespace

Outcome<Account> account_from_row(const sql::Statement& row) {
    sql::RowReader read(row);
    Account account{read.text(0), read.text(1), read.text(2), read.text(3), read.optional_text(4)};
    if (!read.status()) return fail(read.status().error());
    return account;
}

Status ensure_account_exists(sql::Connection& db, std::string_view account_id) {
    auto found = db.has_row("SELECT id FROM accounts WHERE id = ?1", account_id);
    if (!found) return fail("Nao consegui validar a conta local: " + found.error());
    if (!*found) return fail("Conta local nao encontrada.");
    return {};
}

Outcome<std::vector<Account>> list_accounts(const AppHandle& app) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    auto query = db->prepare(
        "SELECT id, name, email, created_at, last_login_at FROM accounts"
        " ORDER BY COALESCE(last_login_at, created_at) DESC");
    if (!query) return fail("Nao consegui carregar as contas locais: " + query.error());
    return sql::collect_rows(*query, account_from_row, "Nao consegui montar as contas locais: ");
}

Outcome<Account> create_account(const AppHandle& app, CreateAccountPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());

    const std::string name(trim_white_space(payload.name));
    if (name.size() < 2) return fail("Informe o nome da conta.");
    auto login = normalize_login(payload.email);
    if (!login) return fail(login.error());
    if (code_point_count(payload.password) < 6) return fail("A senha precisa ter pelo menos 6 caracteres.");

    auto taken = db->has_row("SELECT id FROM accounts WHERE email = ?1", *login);
    if (!taken) return fail("Nao consegui verificar a conta local: " + taken.error());
    if (*taken) return fail("Ja existe uma conta local com esse email ou usuario.");

    auto password_hash = hash_password(payload.password);
    if (!password_hash) return fail(password_hash.error());

    Account account{new_identifier(), name, std::move(*login), timestamp_now(), std::nullopt};
    account.lastLoginAt = account.createdAt;
    auto stored = db->run(
        "INSERT INTO accounts (id, name, email, password_hash, created_at, last_login_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        account.id, account.name, account.email, *password_hash, account.createdAt, *account.lastLoginAt);
    if (!stored) return fail("Nao consegui criar a conta local: " + stored.error());
    return account;
}

Outcome<Account> login_account(const AppHandle& app, LoginAccountPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    auto login = normalize_login(payload.email);
    if (!login) return fail(login.error());

    auto stored = stored_account_of_login(*db, *login);
    if (!stored) return fail("Nao consegui carregar a conta local: " + stored.error());
    if (!*stored) return fail(WRONG_LOGIN_OR_PASSWORD);

    auto matches = verify_password((*stored)->password_hash, payload.password);
    if (!matches) return fail("Nao consegui ler a senha salva da conta: " + matches.error());
    if (!*matches) return fail(WRONG_LOGIN_OR_PASSWORD);

    Account account = std::move((*stored)->account);
    const std::string now = timestamp_now();
    auto updated = db->run("UPDATE accounts SET last_login_at = ?1 WHERE id = ?2", now, account.id);
    if (!updated) return fail("Nao consegui atualizar o acesso da conta: " + updated.error());
    account.lastLoginAt = now;
    return account;
}

}  // namespace luia
