// Feeds arbitrary bytes to the stored-settings reader, the command-argument
// readers and the string writer, and checks the properties they promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/command_arguments.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/manual_settings_json.h"
#include "model/payload_fields.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Stored text: never fails, and what it gives writes and reads back.
    const luia::ManualEditSettings stored = luia::parse_manual_settings(text);
    require(luia::parse_manual_settings(luia::serialize_manual_settings(stored)) == stored);

    // Any text becomes a JSON string; one without replaced bytes reads back
    // as the same text.
    const std::string quoted = luia::json_string(text);
    const nlohmann::json written = nlohmann::json::parse(quoted, nullptr, false);
    require(written.is_string());
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    if (quoted.find(kReplacement) == std::string::npos) require(written.get_ref<const std::string&>() == text);

    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        require(stored == luia::default_manual_settings());
        return 0;
    }

    // The stored reader is the stricter one: what the argument reader
    // refuses gives the default there, and what it reads otherwise agrees.
    const auto argument = luia::read_manual_settings(value);
    if (stored != luia::default_manual_settings()) require(argument && *argument == stored);
    if (!argument) {
        require(!argument.error().empty());
    } else {
        require(luia::clamp_manual_settings(luia::clamp_manual_settings(*argument)) ==
                luia::clamp_manual_settings(*argument));
    }

    (void)luia::read_json_record<luia::LoginAccountPayload>(value);
    (void)luia::read_json_record<luia::CreateAccountPayload>(value);
    (void)luia::read_json_record<luia::CreateProjectPayload>(value);
    (void)luia::read_json_record<luia::UpdateProjectWorkflowPayload>(value);
    (void)luia::read_json_record<luia::UpdateProjectManualSettingsPayload>(value);
    (void)luia::read_json_record<luia::UpdatePhotoSelectionPayload>(value);
    (void)luia::read_json_record<luia::ExportProjectPayload>(value);
    (void)luia::read_json_records<luia::LegacyProject>(value);
    (void)luia::read_argument("query_project_photos", luia::CommandArguments(value), luia::text_argument("searchTerm"));
    return 0;
}
