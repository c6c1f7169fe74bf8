/*
 * Tests answer_plugin_call, which runs a plugin command the bridge has already admitted and
 * reports ok with a JSON answer, or an error as a JSON string. Side effects go through
 * PluginServices, which the tests replace with a recorder. The opener commands are held to export
 * folders and to some URL schemes, and the event commands hand out listener ids.
 */
#include "platform/plugin_commands.h"

#include <gtest/gtest.h>

namespace luia {
namespace {

// Builds the call as the bridge produces it for "plugin:<plugin>|<command>", without the bridge's
// checks.
BridgeCall plugin_call(std::string plugin, std::string command, nlohmann::json args) {
    return {.command = "plugin:" + plugin + "|" + command, .plugin = plugin, .plugin_command = command, .args = args};
}

// Both services append to one list, keeping the order of opens across URLs and paths, and return
// an empty Status as success.
struct Recorder {
    std::vector<std::string> opened;
    PluginServices services{
        .open_url = [this](const std::string& url) -> Status {
            opened.push_back(url);
            return {};
        },
        .open_path = [this](const std::filesystem::path& path) -> Status {
            opened.push_back(path);
            return {};
        },
    };
};

TEST(OpenPathScope, AdmitsExportFoldersOnly) {
    // Admitted: an absolute path whose last component ends in "_LU_EXPORT", optionally followed by
    // "_" and one or more digits; a file inside such a folder, ".." anywhere, a relative path or
    // any other folder is refused.
    const std::pair<const char*, bool> cases[] = {
        {"/home/ana/Fotos/Casamento_LU_EXPORT", true},
        {"/home/ana/Fotos/Casamento_LU_EXPORT_1765872000123", true},
        {"/media/disco/Ensaio Praia_LU_EXPORT", true},
        {"/home/ana/Fotos/Casamento_LU_EXPORT_", false},
        {"/home/ana/Fotos/Casamento_LU_EXPORT_12a", false},
        {"/home/ana/Fotos/Casamento_LU_EXPORTS", false},
        {"/home/ana/Fotos/Casamento_LU_EXPORT/0001_a_LU.jpg", false},
        {"/home/ana/Fotos/Casamento_LU_EXPORT/..", false},
        {"/home/ana/x/../Casamento_LU_EXPORT", false},
        {"Casamento_LU_EXPORT", false},
        {"/home/ana/Fotos", false},
        {"/", false},
    };
    for (const auto& [path, admitted] : cases) EXPECT_EQ(is_open_path_in_scope(path), admitted) << path;
}

TEST(PluginCommands, OpenerOpensOnlyWithinItsScopes) {
    Recorder recorder;
    EXPECT_TRUE(
        answer_plugin_call(plugin_call("opener", "open_path", {{"path", "/f/A_LU_EXPORT"}}), recorder.services).ok);
    EXPECT_TRUE(
        answer_plugin_call(plugin_call("opener", "open_url", {{"url", "HTTPS://example.org/a"}}), recorder.services)
            .ok);
    // The scheme match ignores letter case, so HTTPS passes, and mailto is allowed.
    EXPECT_TRUE(answer_plugin_call(plugin_call("opener", "open_url", {{"url", "mailto:a@b.c"}}), recorder.services).ok);

    const auto refused = answer_plugin_call(plugin_call("opener", "open_path", {{"path", "/etc"}}), recorder.services);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.json, R"("Not allowed to open path /etc")");
    // Refused: file and javascript schemes, http with nothing after the colon, and ftp.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http:", "ftp://x"})
        EXPECT_FALSE(answer_plugin_call(plugin_call("opener", "open_url", {{"url", url}}), recorder.services).ok)
            << url;

    const auto wrong_type = answer_plugin_call(plugin_call("opener", "open_path", {{"path", 5}}), recorder.services);
    // A path of the wrong JSON type gets an error naming both the argument and the command.
    EXPECT_EQ(wrong_type.json, R"("invalid args `path` for command `open_path`: expected a string")");
    // Raw byte arguments, rather than a JSON object, are refused.
    const auto bytes = answer_plugin_call({.command = "plugin:opener|open_path",
                                           .plugin = "opener",
                                           .plugin_command = "open_path",
                                           .args = std::string("x")},
                                          recorder.services);
    EXPECT_FALSE(bytes.ok);
    // Only the three accepted calls reached the services, in call order; refused calls opened
    // nothing.
    EXPECT_EQ(recorder.opened, (std::vector<std::string>{"/f/A_LU_EXPORT", "HTTPS://example.org/a", "mailto:a@b.c"}));
}

TEST(PluginCommands, ListenGivesFreshIdsAndUnknownCommandsAreNotFound) {
    Recorder recorder;
    const auto first =
        answer_plugin_call(plugin_call("event", "listen", {{"event", "lu-export-progress"}}), recorder.services);
    const auto second =
        answer_plugin_call(plugin_call("event", "listen", {{"event", "lu-export-progress"}}), recorder.services);
    EXPECT_TRUE(first.ok && second.ok);
    // Two listens on the same event get different ids.
    EXPECT_NE(first.json, second.json);
    EXPECT_TRUE(
        answer_plugin_call(plugin_call("event", "unlisten", {{"event", "x"}, {"eventId", 1}}), recorder.services).ok);
    EXPECT_EQ(answer_plugin_call(plugin_call("event", "listen", nlohmann::json::object()), recorder.services).json,
              R"("invalid args `event` for command `listen`: command listen missing required key event")");
    // emit is unknown here as well as ungranted at the bridge.
    EXPECT_EQ(answer_plugin_call(plugin_call("event", "emit", {{"event", "x"}}), recorder.services).json,
              R"("Command plugin:event|emit not found")");
}

}  // namespace
}  // namespace luia
