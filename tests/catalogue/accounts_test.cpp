/*
 * Tests account creation, login, listing and password hashing against a test app's database file.
 * Logins are trimmed, lower-cased and checked for form. Passwords are stored as Argon2id PHC
 * strings with fresh salts, and verification follows the stored string's own parameters. Login
 * failures do not reveal which part was wrong, and listing orders by last login, with creation
 * time as the fallback. Helpers read and change rows directly to set up states that the commands
 * would not produce.
 */
#include <argon2.h>

#include <regex>

#include <gtest/gtest.h>

#include "catalogue/account_commands.h"
#include "catalogue/accounts.h"
#include "catalogue/login.h"
#include "catalogue/password.h"
#include "database_file.h"

namespace luia {
namespace {

using testing::database_path;
using testing::execute;
using testing::open_file;
using testing::scalar;
using testing::scalar_text;
using testing::TestApp;

// The two login error texts shared by the normalising, creation and login tests.
constexpr std::string_view INVALID_LOGIN = "Informe um email ou usuario valido.";
constexpr std::string_view INVALID_USER_NAME = "Use apenas letras, numeros, ponto, traco ou underline no usuario.";

// Trimming also removes non-ASCII spaces such as U+3000 and U+00A0, and lower-casing reaches
// non-ASCII letters. A login without '@' is a user name limited to ASCII letters, digits, dot,
// dash and underscore, while an email may hold non-ASCII letters. Three bytes pass the length rule
// and two do not, so "é" fails it.
TEST(NormalizeLogin, TrimsLowerCasesAndChecksTheForm) {
    const struct {
        std::string_view login;
        std::string_view answer;  // the normalised login or the error text
    } cases[] = {
        {"  Ana@Example.COM \t", "ana@example.com"},
        {"\u3000JOSÉ@EXEMPLO.COM\u00A0", "josé@exemplo.com"},
        {"abc", "abc"},
        {"ab", INVALID_LOGIN},
        {"   ", INVALID_LOGIN},
        {"Foto_Studio-1.x", "foto_studio-1.x"},
        // Length counts UTF-8 bytes after lower-casing: U+0130 (2 bytes)
        // becomes i + U+0307 (3 bytes), then fails the character rule.
        {"\u0130", INVALID_USER_NAME},
        {"é", INVALID_LOGIN},
        {"ana!", INVALID_USER_NAME},
        {"joão", INVALID_USER_NAME},
        // The white-space rule comes before the character rule.
        {"ana maria", INVALID_LOGIN},
        {"ana\u00A0maria", INVALID_LOGIN},
        {"ana\u2028@x.com", INVALID_LOGIN},
        {"@exemplo.com", INVALID_LOGIN},
        {"ana.b@", INVALID_LOGIN},
        {"ana@exemplo", INVALID_LOGIN},
        {"a.na@exemplo", "a.na@exemplo"},
        {"ana@b@c.com", "ana@b@c.com"},
        {"ÁNA@Ç.com", "ána@ç.com"},
    };
    for (const auto& c : cases) {
        auto normalized = normalize_login(c.login);
        // Both the value and the error are compared with one expected string, so a case cannot
        // pass by failing with some other error.
        EXPECT_EQ(normalized.has_value() ? *normalized : normalized.error(), c.answer) << c.login;
    }
}

TEST(HashPassword, GivesArgon2idPhcStringsWithFreshSalts) {
    // The same password hashed twice gives different strings, because each hash takes a new salt.
    auto first = hash_password("senha secreta");
    auto second = hash_password("senha secreta");
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(second.has_value());
    // Cost parameters fixed at m=19456, t=2, p=1. A 16-byte salt is 22 unpadded base64 characters
    // and a 32-byte hash is 43.
    const std::regex form(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");
    EXPECT_TRUE(std::regex_match(*first, form)) << *first;
    EXPECT_NE(*first, *second);
    EXPECT_EQ(verify_password(*first, "senha secreta"), true);
    EXPECT_EQ(verify_password(*second, "senha secreta"), true);
    EXPECT_EQ(verify_password(*first, "senha secreta "), false);
}

TEST(VerifyPassword, UsesTheStoredStringsOwnAlgorithmAndTellsBrokenStringsApart) {
    // A hash of another variant and other costs verifies under its own terms.
    const std::string salt = "0123456789abcdef";
    // The library's argon2_encodedlen leaves room for the terminator, so the text is cut at the
    // first NUL before it is verified.
    std::string encoded(argon2_encodedlen(1, 64, 1, salt.size(), 16, Argon2_i), '\0');
    ASSERT_EQ(
        argon2i_hash_encoded(1, 64, 1, "segredo", 7, salt.data(), salt.size(), 16, encoded.data(), encoded.size()),
        ARGON2_OK);
    encoded.resize(encoded.find('\0'));
    EXPECT_EQ(verify_password(encoded, "segredo"), true);
    EXPECT_EQ(verify_password(encoded, "Segredo"), false);

    // Only a text that is not a PHC string is unreadable; a PHC string that
    // cannot be checked (no hash, a salt too short for the hasher, costs in
    // another order, another function) is a failed verification.
    for (const char* broken :
         {"plain text", "", "$", "$Argon2id$v=19$m=1,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g",
          "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA$extra",
          "$argon2id$v=19$m=19456,m=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g",
          "$argon2id$v=019$m=19456,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", "$argon2id$v=19$m=19456,t=2,p=1$c2Fsd$aGFz*aA"})
        EXPECT_EQ(verify_password(broken, "x").error(), "Decoding failed") << broken;
    // These texts parse as PHC strings, yet verification fails on them, so the answer is false
    // rather than an error.
    for (const char* unverifiable :
         {"$argon2id$v=19$m=19456,t=2,p=1$c2FsdA", "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA",
          "$argon2id$v=19$t=2,m=19456,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", "$pbkdf2-sha256$i=1000$c2FsdHNhbHQ$aGFzaGhhc2g",
          "$argon2id"})
        EXPECT_EQ(verify_password(unverifiable, "x"), false) << unverifiable;
}

class AccountsTest : public ::testing::Test {
  protected:
    // On failure the test is marked failed and a default Account is returned, so the caller's
    // checks fail instead of reading an empty expected.
    Account create(std::string name, std::string email, std::string password = "segredo1") {
        auto account = create_account(app, {std::move(name), std::move(email), std::move(password)});
        EXPECT_TRUE(account.has_value()) << account.error();
        return account.value_or(Account{});
    }

    // Answers the empty text when creation unexpectedly succeeds; that case has already been
    // marked failed.
    std::string create_error(std::string name, std::string email, std::string password) {
        auto account = create_account(app, {std::move(name), std::move(email), std::move(password)});
        EXPECT_FALSE(account.has_value());
        return account.has_value() ? "" : account.error();
    }

    // Counts rows through a fresh connection to the file, so it sees what the commands committed.
    std::int64_t account_rows() {
        auto db = open_file(database_path(app));
        return scalar(db, "SELECT COUNT(*) FROM accounts");
    }

    TestApp app;
};

TEST_F(AccountsTest, CreateStoresTheNormalisedLoginAndAHash) {
    const Account account = create("  Ana Souza ", "  Ana@Example.com ", "ççççç1");
    // The id has the version 4 UUID form, and created_at is 13 characters long, like the
    // timestamps written directly into rows below.
    EXPECT_TRUE(std::regex_match(account.id,
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(account.name, "Ana Souza");
    EXPECT_EQ(account.email, "ana@example.com");
    EXPECT_EQ(account.created_at.size(), 13u);
    EXPECT_EQ(account.last_login_at, account.created_at);

    auto db = open_file(database_path(app));
    EXPECT_EQ(scalar_text(db, "SELECT email FROM accounts"), "ana@example.com");
    EXPECT_TRUE(scalar_text(db, "SELECT password_hash FROM accounts").starts_with("$argon2id$v=19$m=19456,t=2,p=1$"));
    EXPECT_EQ(scalar_text(db, "SELECT last_login_at FROM accounts"), account.created_at);
}

TEST_F(AccountsTest, CreateRefusesBrokenRulesAndWritesNothing) {
    create("Ana", "ana@example.com");
    const struct {
        // The password rule counts characters: "ççççç" is 10 UTF-8 bytes but 5 characters and is
        // refused, while "ççççç1" passed above. The duplicate check compares normalised logins, so
        // the padded, capitalised address clashes.
        std::string name, email, password;
        std::string_view error;
    } cases[] = {
        {"A", "bia@example.com", "segredo1", "Informe o nome da conta."},
        {" \t ", "bia@example.com", "segredo1", "Informe o nome da conta."},
        {"Bia", "b!a", "segredo1", INVALID_USER_NAME},
        {"Bia", "bi", "segredo1", INVALID_LOGIN},
        {"Bia", "bia@example.com", "12345", "A senha precisa ter pelo menos 6 caracteres."},
        {"Bia", "bia@example.com", "ççççç", "A senha precisa ter pelo menos 6 caracteres."},
        {"Bia", " ANA@example.COM ", "segredo1", "Ja existe uma conta local com esse email ou usuario."},
    };
    for (const auto& c : cases) EXPECT_EQ(create_error(c.name, c.email, c.password), c.error) << c.name << c.email;
    // No refused case wrote a row; only the first account exists.
    EXPECT_EQ(account_rows(), 1);

    // A name of one two-byte letter is long enough.
    EXPECT_EQ(create("É", "e@example.com").name, "É");
}

TEST_F(AccountsTest, LoginFindsTheAccountInAnyCapitalisationAndMovesItFirst) {
    const Account ana = create("Ana", "ana@example.com", "segredo1");
    const Account bia = create("Bia", "bia", "segredo2");
    {
        auto db = open_file(database_path(app));
        // Both accounts are given an old last login, so the login's new time must be greater and
        // move its account to the front of the list.
        execute(db, "UPDATE accounts SET last_login_at = '1000000000000'");
    }
    auto logged_in = login_account(app, {"  ANA@Example.com ", "segredo1"});
    ASSERT_TRUE(logged_in.has_value()) << logged_in.error();
    EXPECT_EQ(logged_in->id, ana.id);
    EXPECT_EQ(logged_in->email, "ana@example.com");
    EXPECT_EQ(logged_in->created_at, ana.created_at);
    ASSERT_TRUE(logged_in->last_login_at.has_value());
    EXPECT_GT(*logged_in->last_login_at, std::string("1000000000000"));

    auto accounts = list_accounts(app);
    ASSERT_TRUE(accounts.has_value()) << accounts.error();
    ASSERT_EQ(accounts->size(), 2u);
    // The account logged in comes first, and its listed last login equals the one the login
    // returned.
    EXPECT_EQ((*accounts)[0].id, ana.id);
    EXPECT_EQ((*accounts)[0].last_login_at, logged_in->last_login_at);
    EXPECT_EQ((*accounts)[1].id, bia.id);
}

TEST_F(AccountsTest, LoginFailuresDoNotTellWhichPartWasWrong) {
    create("Ana", "ana@example.com", "segredo1");
    const struct {
        std::string email, password;
        std::string_view error;
    } cases[] = {
        {"ana@example.com", "segredo2", "Email ou senha incorretos."},
        {"ana@example.com", " segredo1", "Email ou senha incorretos."},
        {"outra@example.com", "segredo1", "Email ou senha incorretos."},
        {"ana@example", "segredo1", INVALID_LOGIN},
        {"ana pereira", "segredo1", INVALID_LOGIN},
    };
    // Wrong passwords, including one with a leading space, and an unknown email all give the same
    // text; a malformed login is refused for its form before any lookup.
    for (const auto& c : cases) EXPECT_EQ(login_account(app, {c.email, c.password}).error(), c.error) << c.email;
    // No length rule at login.
    create("Bia", "bia", "123456");
    auto db = open_file(database_path(app));
    // The stored hash is replaced by one of a single-character password, which creation would
    // refuse, to show that login checks no length.
    ASSERT_TRUE(db.run("UPDATE accounts SET password_hash = ?1 WHERE email = 'bia'", hash_password("1").value()));
    EXPECT_TRUE(login_account(app, {"bia", "1"}).has_value());
}

TEST_F(AccountsTest, BrokenStoredHashIsReportedAsUnreadable) {
    create("Ana", "ana@example.com", "segredo1");
    {
        auto db = open_file(database_path(app));
        execute(db, "UPDATE accounts SET password_hash = 'nao e um hash'");
    }
    // A stored hash that is not a PHC string is reported with the verifier's own text after the
    // lead.
    EXPECT_EQ(login_account(app, {"ana@example.com", "segredo1"}).error(),
              "Nao consegui ler a senha salva da conta: Decoding failed");
    {
        auto db = open_file(database_path(app));
        execute(db, "UPDATE accounts SET password_hash = '$pbkdf2-sha256$i=1000$c2FsdHNhbHQ$aGFzaGhhc2g'");
    }
    // A PHC string of another function is treated as a wrong password, not as an unreadable one.
    EXPECT_EQ(login_account(app, {"ana@example.com", "segredo1"}).error(), "Email ou senha incorretos.");
}

TEST_F(AccountsTest, ListOrdersByLastLoginOrCreationAndRefusesUnreadableRows) {
    auto empty = list_accounts(app);
    ASSERT_TRUE(empty.has_value()) << empty.error();
    EXPECT_TRUE(empty->empty());

    auto db = open_file(database_path(app));
    // Columns are id, name, login, hash, creation time and last login. 'used' has a last login and
    // comes first. The other two have none and fall back to creation time, so 'new'
    // (1600000000000) comes before 'old' (1000000000000).
    execute(db,
            "INSERT INTO accounts VALUES"
            " ('old', 'Old', 'old', 'h', '1000000000000', NULL),"
            " ('used', 'Used', 'used', 'h', '1000000000001', '1700000000000'),"
            " ('new', 'New', 'new', 'h', '1600000000000', NULL)");
    auto accounts = list_accounts(app);
    ASSERT_TRUE(accounts.has_value()) << accounts.error();
    std::vector<std::string> order;
    for (const Account& a : *accounts) order.push_back(a.id);
    EXPECT_EQ(order, (std::vector<std::string>{"used", "new", "old"}));
    EXPECT_EQ((*accounts)[1].last_login_at, std::nullopt);

    // A blob in the name column makes the whole listing fail, with the column's index, name and
    // stored type in the reason.
    execute(db, "UPDATE accounts SET name = X'00' WHERE id = 'old'");
    EXPECT_EQ(list_accounts(app).error(),
              "Nao consegui montar as contas locais: column 1 (name) holds blob, expected text");
}

TEST_F(AccountsTest, EnsureAccountExistsComparesTheIdExactly) {
    const Account ana = create("Ana", "ana@example.com");
    auto db = open_database(app);
    ASSERT_TRUE(db.has_value());
    // The id must match exactly: a trailing space or an empty id finds no account.
    EXPECT_TRUE(ensure_account_exists(*db, ana.id).has_value());
    EXPECT_EQ(ensure_account_exists(*db, ana.id + " ").error(), "Conta local nao encontrada.");
    EXPECT_EQ(ensure_account_exists(*db, "").error(), "Conta local nao encontrada.");
}

TEST_F(AccountsTest, DatabaseFailureIsTheAnswer) {
    // With the data folder failing, each command answers with the same lead followed by the
    // folder's reason.
    app.fail_data_dir("sem pasta");
    EXPECT_EQ(list_accounts(app).error(), "Nao consegui localizar a pasta de dados do app: sem pasta");
    EXPECT_EQ(create_account(app, {"Ana", "ana", "segredo1"}).error(),
              "Nao consegui localizar a pasta de dados do app: sem pasta");
    EXPECT_EQ(login_account(app, {"ana", "segredo1"}).error(),
              "Nao consegui localizar a pasta de dados do app: sem pasta");
}

}  // namespace
}  // namespace luia
