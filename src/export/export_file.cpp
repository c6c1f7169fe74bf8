/*
 * Gets each export JPEG to its final name through a hidden temporary file, and recognises and
 * clears such files later. write_export_file passes replace_file a temporary name for this thread,
 * in the target's folder, and turns the step that failed into an export error. is_export_temp_name
 * is the pattern that remove_leftover_export_files hands to remove_unheld_temps.
 * sync_export_folder flushes the folder once the renames are done.
 */
#include "export/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "export/render_errors.h"
#include "files/replace_file.h"
#include "files/unique_fd.h"

namespace luia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMP_PREFIX = ".lu-export-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

// ".lu-export-{process}-{thread}.tmp": one name per worker thread, so that
// workers never share a temporary file.
std::string temp_name() {
    // Process id plus thread id keeps names apart across processes and across the workers of one
    // process, e.g. ".lu-export-4121-4133.tmp".
    return std::string(TEMP_PREFIX) + std::to_string(::getpid()) + "-" + std::to_string(::gettid()) +
           std::string(TEMP_SUFFIX);
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Status write_export_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const auto failed = replace_file(target, target.parent_path() / temp_name(), {bytes}, 0666);
    if (!failed) return {};
    // A failed write maps to SAVE_FAILED; every other step that replace_file reports maps to
    // CREATE_FAILED.
    return fail_with(failed->step == FileStep::write ? SAVE_FAILED : CREATE_FAILED, errno_text(failed->error));
}

bool is_export_temp_name(std::string_view name) {
    if (!name.starts_with(TEMP_PREFIX) || !name.ends_with(TEMP_SUFFIX)) return false;
    const std::string_view ids = name.substr(TEMP_PREFIX.size(), name.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
    const std::size_t dash = ids.find('-');
    // Between prefix and suffix there must be two non-empty digit runs, split at the first dash:
    // ".lu-export-12-34.tmp" matches, while ".lu-export-12.tmp" and ".lu-export-12-x.tmp" do not.
    return dash != std::string_view::npos && all_digits(ids.substr(0, dash)) && all_digits(ids.substr(dash + 1));
}

void remove_leftover_export_files(const fs::path& folder) { remove_unheld_temps(folder, is_export_temp_name); }

void sync_export_folder(const fs::path& folder) {
    // O_DIRECTORY makes the open fail on anything that is not a folder; a folder that cannot be
    // opened is skipped silently.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

}  // namespace luia
