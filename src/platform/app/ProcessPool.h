#pragma once
// Runs many independent jobs on all of the machine's cores, each in a child process of its own:
// the engine keeps its state in one thread (and some of it class-wide), so jobs that must not see
// each other's state run apart. A job hands back a short text.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The number of cores online (at least 1).
int CoresOnline();

/// Runs `job(i)` for every i in [0, count), each in a forked child, at most `jobs` at a time
/// (`jobs` < 1: one per core). Returns the texts the jobs returned, in the order of i; a job
/// whose process did not exit normally gives "". A job's text must stay under 4 KiB. Where no
/// process can be made (a browser), the jobs run here, one after another. Call it from the main
/// thread with no other threads running; what a child writes to stdout or stderr goes there too.
std::vector<std::string> RunInChildProcesses(size_t count, int jobs,
                                             const std::function<std::string(size_t)>& job);

}  // namespace engine
