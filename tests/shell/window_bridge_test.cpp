// The page-side bridge in the real web view: calls and their answers, the
// order of commands, early events, the fallback channel, the content policy
// and canvas-readable local files. Run under Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "config/app_context.h"
#include "shell/shell_run.h"
#include "support/page_script.h"
#include "support/test_app.h"

namespace luia {
namespace {

// Runs in the loaded page with key and icon bound, and returns every result as one JSON text.
// settle turns a rejection into ["error", reason], so one refused call does not stop the rest. The
// 100 MB body is built once and sent again in rounds 0 to 2.
constexpr const char* CHECKS = R"js(
const bridge = window.__LUIA_BRIDGE__;
const settle = (promise) => promise.then((value) => ["ok", value], (error) => ["error", error]);
const result = {};

result.echo = await settle(bridge.invoke("echo", { a: [1, "\u00e9"], b: null }));
result.notFound = await settle(bridge.invoke("nothing", {}));
result.acl = await settle(bridge.invoke("plugin:tray|new", {}));
result.ordered = await Promise.all([bridge.invoke("slow", {}), bridge.invoke("echo", { i: 1 }), bridge.invoke("echo", { i: 2 })]);

// Events sent before anyone listens reach the first listener, in order.
await bridge.invoke("emit_twice", {});
result.events = [];
const unlisten = await bridge.listen("lu-test", (event) => result.events.push(event));
unlisten();

const channel = window.webkit.messageHandlers.luia;
result.message = await channel.postMessage({ command: "echo", key: key, body: "{\"m\":1}", bytes: null });
result.messageWithoutKey = await settle(channel.postMessage({ command: "echo", key: "wrong", body: "{}", bytes: null }));

// Bodies past the bridge's limit are refused with a text, through either road.
// The web view hands its freed buffers back on its own schedule, so memory is
// read until it is within bound of base, or until a deadline.
const settledMemory = async (base, bound) => {
  const deadline = Date.now() + 20000;
  let memory = await bridge.invoke("memory", {});
  while (memory.rss - base >= bound && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    memory = await bridge.invoke("memory", {});
  }
  return memory;
};
const limit = 16 * 1024 * 1024;
const padded = (size) => ({ pad: "x".repeat(size - '{"pad":""}'.length) });  // a body of size bytes
const message = (body) => channel.postMessage({ command: "echo", key: key, body: JSON.stringify(body), bytes: null });
const overLimit = padded(limit + 1);
const hundredMegabytes = padded(100 * 1000 * 1000);

// About 100 MB of small objects are never parsed: they leave nothing behind.
result.memoryBefore = await bridge.invoke("memory", {});
result.huge = await settle(bridge.invoke("echo", { projects: new Array(33000000).fill({}) }));
result.tooLarge = await settle(bridge.invoke("echo", overLimit));
result.messageTooLarge = await message(overLimit);
result.underLimit = await settle(bridge.invoke("echo_size", { pad: overLimit.pad.slice(0, 1024 * 1024) }));
result.memoryAfter = await settledMemory(result.memoryBefore.rss, 4);

// Refused bodies, again and again, grow nothing.
result.repeated = [];
for (let round = 0; round < 10; round++) {
  result.repeated.push(await settle(bridge.invoke("echo", overLimit)), await message(overLimit));
  if (round < 3) result.repeated.push(await settle(bridge.invoke("echo", hundredMegabytes)), await message(hundredMegabytes));
}
result.memoryRepeated = await settledMemory(result.memoryAfter.rss, 4);

result.blocked = await new Promise((resolve) => {
  document.addEventListener("securitypolicyviolation", (event) => resolve(event.violatedDirective), { once: true });
  const script = document.createElement("script");
  script.src = "https://example.org/outside.js";
  document.head.appendChild(script);
});

const image = new Image();
image.crossOrigin = "anonymous";
image.src = bridge.convertFileSrc(icon, "asset");
await image.decode();
const canvas = document.createElement("canvas");
canvas.width = image.width;
canvas.height = image.height;
canvas.getContext("2d").drawImage(image, 0, 0);
result.pixel = Array.from(canvas.getContext("2d").getImageData(16, 16, 1, 1).data);

return JSON.stringify(result);
)js";

// This process's resident and peak memory in MiB, as JSON.
std::string process_memory_json() {
    // VmRSS and VmHWM are given in kB, so each is divided by 1024. For "VmRSS:   204800 kB", stod
    // skips the spaces and stops at " kB", which gives 200. A field that is not found leaves its
    // key absent.
    std::ifstream status("/proc/self/status");
    nlohmann::json memory = nlohmann::json::object();
    for (std::string line; std::getline(status, line);)
        for (const auto& [field, key] : {std::pair{"VmRSS:", "rss"}, std::pair{"VmHWM:", "peak"}})
            if (line.starts_with(field)) memory[key] = std::stod(line.substr(std::strlen(field))) / 1024;
    return memory.dump();
}

// The command names in the order the handler got them; the mutex guards each write and the final
// reads.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> commands;
};

TEST(WindowBridge, PageReachesTheNativeSideThroughTheWebView) {
    Recorder recorder;
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [&](AppHandle& app, std::string_view command,
                                  const CommandArguments& args) -> std::optional<CommandAnswer> {
        {
            std::lock_guard lock(recorder.mutex);
            // Only calls that reached the handler are recorded, so bodies refused by the bridge
            // never appear here.
            recorder.commands.emplace_back(command);
        }
        if (command == "list_accounts") return CommandAnswer{true, "[]"};
        // Echo returns its arguments serialized again, so the page gets back what survived the
        // bridge's parsing.
        if (command == "echo") return CommandAnswer{true, std::get<nlohmann::json>(args).dump()};
        if (command == "echo_size")
            return CommandAnswer{true, std::to_string(std::get<nlohmann::json>(args)["pad"].get<std::string>().size())};
        if (command == "memory") return CommandAnswer{true, process_memory_json()};
        if (command == "slow") {
            // The sleep means that if commands ran side by side, the two echoes sent after slow
            // would be recorded before it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return CommandAnswer{true, "\"slow\""};
        }
        if (command == "emit_twice") {
            // Both events are emitted before the page has a listener, and the page expects its
            // first listener to get them in this order.
            app.emit_event("lu-test", R"({"n":1})");
            app.emit_event("lu-test", R"({"n":2})");
            return CommandAnswer{true, "null"};
        }
        // Any other command is unknown, which the bridge reports as "Command … not found".
        return std::nullopt;
    };
    std::string outcome;
    // Copied before builder is moved into run_shell; the page gets it as key, and stderr is later
    // searched for it.
    const std::string key = builder.invoke_key;
    testing::run_script_once_loaded(builder, CHECKS, {{"key", key}, {"icon", LUIA_TEST_ICON}}, outcome);

    testing::TempDir data;  // the web view keeps its storage in the data folder
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    ::testing::internal::CaptureStderr();
    const auto failure = run_shell(std::move(builder), generated_context());
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(failure.has_value()) << failure->error;
    // With exceptions off, bad text gives a discarded value, so the next check shows the raw
    // outcome.
    const auto result = nlohmann::json::parse(outcome, nullptr, false);
    ASSERT_TRUE(result.is_object()) << outcome;

    EXPECT_EQ(result["echo"], nlohmann::json::parse(R"(["ok",{"a":[1,"\u00e9"],"b":null}])"));
    EXPECT_EQ(result["notFound"], nlohmann::json::parse(R"(["error","Command nothing not found"])"));
    EXPECT_EQ(result["acl"], nlohmann::json::parse(R"(["error","Command plugin:tray|new not allowed by ACL"])"));
    EXPECT_EQ(result["ordered"], nlohmann::json::parse(R"(["slow",{"i":1},{"i":2}])"));
    EXPECT_EQ(
        result["events"],
        nlohmann::json::parse(R"([{"event":"lu-test","payload":{"n":1}},{"event":"lu-test","payload":{"n":2}}])"));
    EXPECT_EQ(result["message"], nlohmann::json::parse(R"({"ok":true,"json":"{\"m\":1}"})"));
    const std::string too_large = "Command echo was sent a body larger than 16 MiB";
    // 33,000,000 "{}" entries serialize to about 99 MB, far past 16 MiB, and are refused with the
    // same text as a padded body.
    EXPECT_EQ(result["huge"], nlohmann::json::array({"error", too_large}));
    EXPECT_EQ(result["tooLarge"], nlohmann::json::array({"error", too_large}));
    EXPECT_EQ(result["messageTooLarge"], nlohmann::json({{"ok", false}, {"json", nlohmann::json(too_large).dump()}}));
    EXPECT_EQ(result["underLimit"], nlohmann::json::array({"ok", 1024 * 1024}));
    // Ten rounds of two answers make 20, and rounds 0 to 2 add two more each: 26. In every round
    // the invoke answer comes first and the message answer second, so even indexes match tooLarge
    // and odd ones match messageTooLarge.
    ASSERT_EQ(result["repeated"].size(), 26u);
    for (std::size_t answer = 0; answer < 26; answer += 2) {
        EXPECT_EQ(result["repeated"][answer], result["tooLarge"]) << answer;
        EXPECT_EQ(result["repeated"][answer + 1], result["messageTooLarge"]) << answer;
    }
    // The refused bodies were never parsed, and what was read went back.
    std::cout << "memory (MiB) before the large bodies " << result["memoryBefore"] << ", after "
              << result["memoryAfter"] << ", after 26 more " << result["memoryRepeated"] << "\n";
    const auto rss = [&](const char* when) { return result[when]["rss"].get<double>(); };
    // The page already waited up to 20 s for rss to settle within 4 MiB, and these bounds are in
    // the same MiB units.
    EXPECT_LT(rss("memoryAfter") - rss("memoryBefore"), 48.0);
    EXPECT_LT(rss("memoryRepeated") - rss("memoryAfter"), 4.0);
    // The page policy refused the outside script, and the violated directive is the one reported.
    EXPECT_EQ(result["blocked"], "script-src-elem");
    const std::vector<int> amber = {0xe9, 0xb4, 0x4c, 255};
    // getImageData works only on a canvas that is not tainted, so four channels at (16,16) show
    // the asset file is readable. Each channel may differ from the expected value by up to 3.
    ASSERT_EQ(result["pixel"].size(), 4u);
    for (std::size_t channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(result["pixel"][channel].get<int>(), amber[channel], 3) << result["pixel"];

    std::lock_guard lock(recorder.mutex);
    const auto& seen = recorder.commands;
    const auto slow = std::find(seen.begin(), seen.end(), "slow");
    // This needs two commands after slow, so the two dereferences below stay in range.
    ASSERT_LT(slow + 2, seen.end());
    EXPECT_EQ(*(slow + 1), "echo");  // commands run one at a time, in the order they were sent
    EXPECT_EQ(*(slow + 2), "echo");
    // Echo from echo, the two ordered calls and the keyed message make 4. The call with the wrong
    // key adds none.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "echo"), 4);  // the call without the key never ran
    EXPECT_NE(logged.find("dropped a call to \"echo\""), std::string::npos) << logged;
    // The key must never be written to the log, not even for the dropped call.
    EXPECT_EQ(logged.find(key), std::string::npos);
}

}  // namespace
}  // namespace luia
