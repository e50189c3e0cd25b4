/*
 * Starts the binary at KOVIS_CLI_PATH as a child process, with standard input from /dev/null and
 * its two output streams sent to files in a temporary directory made for that run. When a limit is
 * set, the parent waits on a pidfd and kills a child that overruns it. The child is reaped before
 * the files are read back into the result. For many runs, threads share one atomic index and each
 * thread makes one such run at a time.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fixtures/TempDir.h"

extern char** environ;

namespace kovis::testing {
namespace {

// Waits until the child ends or the limit passes; true when it ended in time.
bool EndsWithin(pid_t pid, int seconds) {
    if (seconds <= 0) return true;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return true;  // no pidfd: wait without a limit
    pollfd fd{pidfd, POLLIN, 0};
    int ready = 0;
    do ready = poll(&fd, 1, seconds * 1000);
    while (ready < 0 && errno == EINTR);
    close(pidfd);
    return ready > 0;
}

}  // namespace

CliResult RunKovis(const std::vector<std::string>& args, int timeLimitSeconds) {
    fixtures::TempDir dir;
    std::string outPath = dir.file("out"), errPath = dir.file("err");
    std::vector<std::string> all{KOVIS_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings inside `all`, so `all` must not change between here and
    // the spawn. The null pointer that follows ends the array, as posix_spawn requires.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        if (!EndsWithin(pid, timeLimitSeconds)) {
            result.timedOut = true;
            kill(pid, SIGKILL);
        }
        int status = 0;
        // A child killed above is reaped here as well; ended by SIGKILL, it gives signal 9 and
        // status 137.
        waitpid(pid, &status, 0);
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = fixtures::ReadFileBytes(outPath);
    result.err = fixtures::ReadFileBytes(errPath);
    return result;
}

std::vector<CliResult> RunKovisMany(const std::vector<std::vector<std::string>>& runs, int timeLimitSeconds,
                                    int parallel) {
    std::vector<CliResult> results(runs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < parallel; ++w)
        workers.emplace_back([&] {
            // `next++` hands each index to one thread only, so no two threads write the same
            // element and `results` needs no lock.
            for (std::size_t i = next++; i < runs.size(); i = next++) results[i] = RunKovis(runs[i], timeLimitSeconds);
        });
    for (std::thread& worker : workers) worker.join();
    return results;
}

}  // namespace kovis::testing
