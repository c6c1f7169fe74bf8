#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "shell/shell_run.h"

namespace luia::testing {

// Once the page has first loaded, runs script as the body of an async function
// whose parameters are the names of arguments (each a text), then closes the
// window. outcome receives the returned value as text, or "script failed: "
// and the reason; it must outlive the shell's run.
void run_script_once_loaded(ShellBuilder& builder, std::string script, std::map<std::string, std::string> arguments,
                            std::string& outcome);

// The text of a file the window's page scripts are made of.
std::string read_page_script(const std::filesystem::path& path);

}  // namespace luia::testing
