/*
 * Spreads jobs over forked processes and collects one string from each through a pipe. Start forks
 * a worker; the child runs the job in RunChild and exits, while the parent polls the read ends and
 * gathers what arrives. Once a pipe ends, the exit status decides whether that text counts as a
 * result. Finished results wait in a map until those with lower indices have been handed on.
 */
#include "levelcheck/SideBySide.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace {

struct Worker {
    pid_t pid = -1;
    int fd = -1; // read end of the pipe the job writes its result to
    int job = 0;
    std::string received;
};

// write may take fewer bytes than offered, so the loop goes on from where it stopped; an
// interrupted call is simply repeated.
bool WriteAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

// In the forked process: runs the job, writes its result and leaves without running the
// caller's destructors or flushing its buffers (they belong to the parent).
[[noreturn]] void RunChild(int fd, int job, const std::function<std::string(int)>& work) {
    int status = 0;
    try {
        // Status 0 means the whole result went through, 3 that the pipe failed, and 4 that the job
        // threw. The parent sees only this number, so a throwing job is reported as "stopped with
        // status 4"; its message goes to stderr.
        status = WriteAll(fd, work(job)) ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "job %d: %s\n", job, e.what());
        status = 4;
    } catch (...) {
        status = 4;
    }
    std::fflush(stderr);
    _exit(status);
}

// An empty string stands for a normal end with status 0; RunSideBySide relies on that to tell
// success from failure.
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return "the worker process died of signal " + std::to_string(sig) + " (" + strsignal(sig) +
               ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return "the worker process stopped with status " + std::to_string(WEXITSTATUS(status));
    }
    return {};
}

bool Start(Worker& w, int job, const std::function<std::string(int)>& work, std::string& why) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("no pipe for a worker: ") + std::strerror(errno);
        return false;
    }
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        why = std::string("no worker process: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], job, work);
    }
    // The parent must drop its write end at once: while a copy stays open, reading would never
    // reach the end of the result, and workers forked later would inherit it too.
    close(fds[1]);
    w = {pid, fds[0], job, {}};
    return true;
}

} // namespace

int ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts just the processors this process is allowed to use, which can be
    // fewer than the machine has; the online count is the fallback.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void RunSideBySide(int count, int workers, const std::function<std::string(int)>& work,
                   const std::function<void(int, const JobResult&)>& done) {
    if (workers <= 1) {
        // Here the jobs share the caller's process: what one changes the next one sees, and an
        // exception from `work` reaches the caller.
        for (int i = 0; i < count; ++i) {
            done(i, {true, work(i)});
        }
        return;
    }
    std::map<int, JobResult> waiting; // finished, but an earlier job is still out
    std::vector<Worker> running;
    // `next` is the next job to start and `handed` the next index to deliver, so `handed` never
    // exceeds `next`.
    int next = 0;
    int handed = 0;
    const auto handOn = [&] {
        // If jobs 1 and 2 finish before job 0, both stay in the map; when 0 arrives, this loop
        // delivers 0, 1 and 2 in one go.
        for (auto it = waiting.find(handed); it != waiting.end(); it = waiting.find(handed)) {
            done(handed, it->second);
            waiting.erase(it);
            ++handed;
        }
    };
    while (handed < count) {
        while (static_cast<int>(running.size()) < workers && next < count) {
            Worker w;
            std::string why;
            if (Start(w, next, work, why)) {
                running.push_back(std::move(w));
            } else if (running.empty()) {
                // Not even one process: the job runs here, so the run still ends.
                waiting[next] = {true, work(next)};
            } else {
                break; // wait for one to finish
            }
            ++next;
        }
        handOn();
        // A job run in this process leaves no worker to wait for. Polling nothing without a time
        // limit would not come back by itself, so the loop starts over.
        if (running.empty()) {
            continue;
        }
        std::vector<pollfd> polls;
        for (const Worker& w : running) {
            polls.push_back({w.fd, POLLIN, 0});
        }
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("poll");
            std::abort();
        }
        // Going backwards keeps `polls` and `running` in step: erasing entry k moves only entries
        // already handled.
        for (size_t k = running.size(); k-- > 0;) {
            if (polls[k].revents == 0) {
                continue;
            }
            Worker& w = running[k];
            char buffer[65536];
            // One read per ready worker and round. Results are drained while the jobs still write,
            // because a child blocks once its pipe is full.
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n > 0) {
                w.received.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // End of the result: the process has finished or died.
            close(w.fd);
            int status = 0;
            // Collects the child's exit status and so removes the finished process from the
            // system's table.
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            const std::string ended = HowItEnded(status);
            // Text received from a worker that ended badly is thrown away, as it may be cut off;
            // the result then says how the worker ended.
            waiting[w.job] =
                ended.empty() ? JobResult{true, std::move(w.received)} : JobResult{false, ended};
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
        handOn();
    }
}

} // namespace qv
