/*
 * Reads /proc to find a process with every process below it and to add up their memory and CPU
 * figures. process_tree lists each numeric /proc entry with the parent named in its stat file,
 * then gathers the root's descendants breadth-first. Each tree sum walks the tree again and reads
 * every member's file separately, so a process that ends between the listing and the read counts
 * as 0: an unreadable stat gives no fields, hence no ticks, and an unreadable status gives no
 * line, hence 0 KiB.
 */
#include "process_tree.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace luia::bench {
namespace {

// The fields of /proc/PID/stat (or of a task's stat file under it) after the
// command name, from the state on.
std::vector<std::string> stat_fields(const std::string& stat_path) {
    std::ifstream stat(stat_path);
    std::string line;
    if (!std::getline(stat, line)) return {};
    // The command name can hold spaces or ')' itself, so its end is found from the right; the +2
    // skips ") ". For "123 (a b) S 1 ..." the fields are "S", "1", ..., which puts the parent pid
    // at index 1.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(std::move(field));
    return fields;
}

std::vector<std::string> stat_fields(pid_t pid) { return stat_fields("/proc/" + std::to_string(pid) + "/stat"); }

// utime and stime are fields 14 and 15 of the line, 12 and 13 after the state.
long long cpu_ticks(const std::vector<std::string>& fields) {
    // A short or empty list, as from a process that has gone, counts as no ticks instead of
    // reading past the end.
    return fields.size() > 12 ? std::stoll(fields[11]) + std::stoll(fields[12]) : 0;
}

long status_kib(pid_t pid, std::string_view key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // stol skips the spaces after the key and stops at the unit, so "VmRSS:     2048 kB" gives
    // 2048; a missing key or unreadable file gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    return 0;
}

long sum_status_kib(pid_t root, std::string_view key) {
    long total = 0;
    for (const pid_t pid : process_tree(root)) total += status_kib(pid, key);
    return total;
}

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Skips non-process entries such as "self" or "sys".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        const auto fields = stat_fields(pid);
        // fields[1] is the parent pid, the line's fourth field.
        if (fields.size() > 1) parents.emplace_back(pid, std::stoi(fields[1]));
    }
    std::vector<pid_t> tree = {root};
    // An index rather than iterators, because push_back during the loop can move the vector; the
    // loop ends once every appended pid has had its children looked for. The root stays first even
    // if it is not running.
    for (std::size_t at = 0; at < tree.size(); ++at)
        for (const auto& [pid, parent] : parents)
            if (parent == tree[at]) tree.push_back(pid);
    return tree;
}

long rss_kib(pid_t pid) { return status_kib(pid, "VmRSS:"); }

std::string process_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

long tree_rss_kib(pid_t root) { return sum_status_kib(root, "VmRSS:"); }
long tree_peak_kib(pid_t root) { return sum_status_kib(root, "VmHWM:"); }

long long tree_cpu_ticks(pid_t root) {
    long long total = 0;
    for (const pid_t pid : process_tree(root)) total += cpu_ticks(stat_fields(pid));
    return total;
}

std::map<std::string, long long> thread_cpu_ticks(pid_t pid) {
    std::map<std::string, long long> ticks;
    std::error_code error;
    // The error_code turns a vanished process into an empty map instead of an exception.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // "llvmpipe-3" becomes "llvmpipe-", so all threads of one pool add into one entry; a name
        // of digits only becomes empty.
        name.erase(name.find_last_not_of("0123456789") + 1);
        ticks[name] += cpu_ticks(stat_fields((task.path() / "stat").string()));
    }
    return ticks;
}

long ticks_per_second() { return sysconf(_SC_CLK_TCK); }

}  // namespace luia::bench
