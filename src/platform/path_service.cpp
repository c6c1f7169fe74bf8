/*
 * Finds the application-data folder from XDG_DATA_HOME, then HOME, then the password database.
 */
#include "platform/path_service.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace luia {

Outcome<std::filesystem::path> application_data_dir(std::string_view identifier) {
    namespace fs = std::filesystem;
    // An unset or relative XDG_DATA_HOME is ignored.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && fs::path(data_home).is_absolute())
        return fs::path(data_home) / identifier;
    std::string home;
    // An empty HOME falls through to the account's home folder in the password database.
    if (const char* from_env = std::getenv("HOME"); from_env && *from_env) {
        home = from_env;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    if (home.empty() || !fs::path(home).is_absolute())
        return fail("the application-data folder is unknown: no home folder");
    return fs::path(home) / ".local" / "share" / identifier;
}

}  // namespace luia
