/*
 * Tests check_bridge_request, which sorts each incoming call into a silent drop (BridgeDrop), an
 * immediate reply (BridgeReply) or a call to answer (BridgeCall), and then answer_application_call
 * with bridge_reply for the last kind. Every request starts as a well-formed POST from the allowed
 * origin with the right key, and each test spoils one part of it. Together the tests fix the order
 * of checks: the key before anything else, the origin before the body size, and the size before
 * the body is parsed as JSON. Every refusal carries a status, its message as a JSON string and the
 * cross-origin headers.
 */
#include "platform/bridge_protocol.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace luia {
namespace {

constexpr std::string_view KEY = "0123456789abcdefghij";
constexpr std::string_view ORIGIN = "app://localhost";

// One key, one allowed origin and the default permissions, which grant the plugin commands
// accepted in PluginCommandsNeedAGrant and none of those refused there.
BridgeGuard guard() { return {std::string(KEY), {std::string(ORIGIN)}, default_permission_set()}; }

// The command goes through command_from_path, so tests can pass a name percent-encoded as in the
// URL path; "%3A" and "%7C" arrive as ":" and "|".
BridgeRequest request(std::string command, std::string body = "{}") {
    return {.method = "POST",
            .command = command_from_path(command),
            .origin = std::string(ORIGIN),
            .invoke_key = std::string(KEY),
            .content_type = "application/json",
            .body = std::move(body)};
}

std::string header(const BridgeReply& reply, std::string_view name) {
    for (const auto& h : reply.headers)
        if (h.name == name) return h.value;
    return "<none>";
}

// A refusal must be a reply, not a drop, and its body is the message encoded as a JSON string, so
// quoting and escaping follow nlohmann::json.
void expect_refusal(const BridgeDecision& decision, int status, std::string_view text) {
    ASSERT_TRUE(std::holds_alternative<BridgeReply>(decision));
    const auto& reply = std::get<BridgeReply>(decision);
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.body, nlohmann::json(std::string(text)).dump());
    // fetch rejects an answer without these, errors included
    EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(reply, "Content-Type"), "application/json");
}

TEST(BridgeProtocol, CallWithoutThisLaunchsKeyIsDroppedAndLoggedWithoutTheKey) {
    // The four keys are no key, one differing only in the case of its last letter, an empty key
    // and the right key with one extra character, so neither a prefix nor a case-blind comparison
    // passes.
    for (std::optional<std::string> key :
         {std::optional<std::string>(), std::optional<std::string>("0123456789abcdefghiJ"),
          std::optional<std::string>(""), std::optional<std::string>(std::string(KEY) + "x")}) {
        auto call = request("list_accounts");
        call.invoke_key = key;
        ::testing::internal::CaptureStderr();
        const auto decision = check_bridge_request(call, guard());
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::holds_alternative<BridgeDrop>(decision));
        EXPECT_NE(logged.find("list_accounts"), std::string::npos);
        EXPECT_EQ(logged.find(KEY), std::string::npos);
        // Exactly one newline: each dropped call writes a single log line.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
    }
}

// Key, origin and method are all wrong at once; getting a drop rather than a 403 or 405 reply
// shows the key is checked first.
TEST(BridgeProtocol, KeyIsCheckedBeforeOriginAndMethod) {
    auto call = request("list_accounts");
    call.invoke_key.reset();
    call.origin = "http://evil.example";
    call.method = "GET";
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(std::holds_alternative<BridgeDrop>(check_bridge_request(call, guard())));
    ::testing::internal::GetCapturedStderr();
}

TEST(BridgeProtocol, RefusesOtherOriginsMethodsAndBodiesThatAreNotJson) {
    auto foreign = request("list_accounts");
    foreign.origin = "http://127.0.0.1:9";
    expect_refusal(check_bridge_request(foreign, guard()), 403,
                   "Command list_accounts refused: the call does not come from the application");
    auto no_origin = request("list_accounts");
    no_origin.origin.reset();
    expect_refusal(check_bridge_request(no_origin, guard()), 403,
                   "Command list_accounts refused: the call does not come from the application");
    auto get = request("list_accounts");
    get.method = "GET";
    expect_refusal(check_bridge_request(get, guard()), 405, "Command list_accounts must be sent with POST");
    // Empty, truncated, trailing-text and plain-text bodies all fail: a JSON body must parse
    // whole.
    for (const char* body : {"", "{", "{\"a\":1} x", "not json"})
        expect_refusal(check_bridge_request(request("list_accounts", body), guard()), 400,
                       "Command list_accounts was sent a body that is not JSON");
}

// The body is empty but flagged too large; had the size been checked after parsing, this would be
// a 400, so the 413 shows size comes first. A foreign origin then wins over size, and a missing
// key wins over both.
TEST(BridgeProtocol, ABodyPastTheLimitIsRefusedAfterTheKeyAndOrigin) {
    auto large = request("update_project_manual_settings", "");
    large.body_too_large = true;
    expect_refusal(check_bridge_request(large, guard()), 413,
                   "Command update_project_manual_settings was sent a body larger than 16 MiB");
    large.origin = "http://127.0.0.1:9";
    expect_refusal(check_bridge_request(large, guard()), 403,
                   "Command update_project_manual_settings refused: the call does not come from the application");
    large.invoke_key.reset();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(std::holds_alternative<BridgeDrop>(check_bridge_request(large, guard())));
    ::testing::internal::GetCapturedStderr();
}

// A CORS preflight carries no key yet gets 204, and its Allow-Headers must name INVOKE_KEY_HEADER
// or the browser would not send the key on the real call.
TEST(BridgeProtocol, PreflightIsAnsweredWithoutAKey) {
    auto options = request("list_accounts");
    options.method = "OPTIONS";
    options.invoke_key.reset();
    const auto decision = check_bridge_request(options, guard());
    ASSERT_TRUE(std::holds_alternative<BridgeReply>(decision));
    const auto& reply = std::get<BridgeReply>(decision);
    EXPECT_EQ(reply.status, 204);
    EXPECT_NE(header(reply, "Access-Control-Allow-Headers").find(INVOKE_KEY_HEADER), std::string::npos);
}

TEST(BridgeProtocol, PluginCommandsNeedAGrant) {
    // An empty refusal means the command must be accepted as a plugin call.
    struct Case {
        std::string encoded;
        std::optional<std::string> refusal;
    };
    // Encoded and plain names are treated alike; the grant is matched exactly, so another command
    // of a granted plugin, an ungranted plugin, a plugin name with no command, and a granted name
    // in other letter case all get 400.
    const Case cases[] = {
        {"plugin%3Aevent%7Clisten", std::nullopt},
        {"plugin:event|unlisten", std::nullopt},
        {"plugin%3Aopener%7Copen_path", std::nullopt},
        {"plugin:event|emit", "Command plugin:event|emit not allowed by ACL"},
        {"plugin:menu|new", "Command plugin:menu|new not allowed by ACL"},
        {"plugin:opener", "Command plugin:opener not allowed by ACL"},
        {"plugin:Event|listen", "Command plugin:Event|listen not allowed by ACL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        const auto decision = check_bridge_request(request(c.encoded), guard());
        if (c.refusal) {
            expect_refusal(decision, 400, *c.refusal);
        } else {
            ASSERT_TRUE(std::holds_alternative<BridgeCall>(decision));
            EXPECT_TRUE(std::get<BridgeCall>(decision).plugin.has_value());
        }
    }
}

// The handler records every command it receives and answers only list_accounts, echoing its
// arguments: raw bytes wrapped in quotes, parsed JSON dumped again.
TEST(BridgeProtocol, ApplicationCommandsReachTheHandlerWithTheirArguments) {
    testing::TestApp app;
    std::vector<std::string> seen;
    const CommandHandlerFn handler = [&](AppHandle&, std::string_view command,
                                         const CommandArguments& args) -> std::optional<CommandAnswer> {
        seen.emplace_back(command);
        if (command != "list_accounts") return std::nullopt;
        if (const auto* bytes = std::get_if<std::string>(&args)) return CommandAnswer{true, "\"" + *bytes + "\""};
        return CommandAnswer{true, std::get<nlohmann::json>(args).dump()};
    };
    // run requires each request to pass the checks, so every name below reaches the handler.
    const auto run = [&](const BridgeRequest& r) {
        auto decision = check_bridge_request(r, guard());
        EXPECT_TRUE(std::holds_alternative<BridgeCall>(decision));
        return bridge_reply(answer_application_call(std::get<BridgeCall>(decision), app, handler));
    };

    const auto ok = run(request("list_accounts", R"({"b":[1,2]})"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"b":[1,2]})");
    EXPECT_EQ(header(ok, "Access-Control-Allow-Origin"), "*");

    // A non-JSON content type hands the body over unparsed as a string, so "abc" is accepted
    // though it is not JSON, and comes back as "\"abc\"".
    auto raw = request("list_accounts", "abc");
    raw.content_type = "application/octet-stream";
    EXPECT_EQ(run(raw).body, "\"abc\"");

    // Near misses: a shorter name, other letter case, a trailing encoded space and an unknown
    // word. The handler answers none, and each becomes 400 "Command <name> not found" with the
    // decoded name, so "%20" shows as a trailing space: names are neither trimmed nor matched
    // case-blind.
    for (const char* name : {"list_account", "List_accounts", "list_accounts%20", "nothing"}) {
        const auto missing = run(request(name));
        EXPECT_EQ(missing.status, 400);
        const std::string decoded = name == std::string("list_accounts%20") ? "list_accounts " : name;
        EXPECT_EQ(missing.body, nlohmann::json("Command " + decoded + " not found").dump());
    }
    // Six: two list_accounts calls plus four misses, so unknown names still reach the handler and
    // "not found" follows from its empty answer.
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace luia
