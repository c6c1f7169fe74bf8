#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/shell_run.h"

namespace luia::testing {

// Once the page has first loaded, runs script as the body of an async function
// whose parameters are the names of arguments (each a text), then closes the
// window. outcome receives the returned value as text, or "script failed: "
// and the reason; it must outlive the shell's run.
void run_script_once_loaded(ShellBuilder& builder, std::string script, std::map<std::string, std::string> arguments,
                            std::string& outcome);

// The same for several scripts, run one after the other on the same page: each
// one's returned value (or failure) goes into outcomes, then after_each, when
// set, runs on the main loop with the view and the script's index before the
// next script starts. The window closes after the last script or the first
// failure; outcomes must outlive the shell's run.
void run_scripts_once_loaded(ShellBuilder& builder, std::vector<std::string> scripts,
                             std::map<std::string, std::string> arguments, std::vector<std::string>& outcomes,
                             std::function<void(WebKitWebView*, std::size_t)> after_each = {});

// The text of a file the window's page scripts are made of.
std::string read_page_script(const std::filesystem::path& path);

// The in-page helpers that the page scripts of the window tests and the window
// benchmarks start with (page_helpers.js beside this file).
std::string page_helpers_script();

}  // namespace luia::testing
