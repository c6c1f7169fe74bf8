#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Figures of a process and every process below it (the program and its
// web-view processes), read from /proc.
namespace luia::bench {

std::vector<pid_t> process_tree(pid_t root);

// One process's resident memory in KiB, and its command name.
long rss_kib(pid_t pid);
std::string process_name(pid_t pid);

// Summed over the tree, in KiB: the resident memory now, and its peak.
long tree_rss_kib(pid_t root);
long tree_peak_kib(pid_t root);

// User plus system CPU time of the tree, in clock ticks.
long long tree_cpu_ticks(pid_t root);

// User plus system CPU time of each thread of one process, in clock ticks, by
// thread name with its trailing digits dropped (llvmpipe-0..7 as "llvmpipe-").
std::map<std::string, long long> thread_cpu_ticks(pid_t pid);
long ticks_per_second();

}  // namespace luia::bench
