#pragma once
// Runs independent jobs side by side in worker processes and hands their results back in job
// order, so a report reads the same whatever the number of workers. Each job runs in a process
// forked for it from the caller as it stands, so no job sees what another left behind.
#include <functional>
#include <string>

namespace qv {

struct JobResult {
    bool finished = false; // false: the job's process died; `text` says how
    std::string text;      // what the job returned
};

// The processors this process may run on (at least 1).
int ProcessorsAvailable();

// Runs work(i) for every i in [0, count), at most `workers` at once; workers <= 1 runs them
// here, one after another. done(i, result) is called in index order, as soon as job i and all
// before it are in. The caller must not have threads running.
void RunSideBySide(int count, int workers, const std::function<std::string(int)>& work,
                   const std::function<void(int, const JobResult&)>& done);

} // namespace qv
