#pragma once
// A small set of worker threads that lives as long as the program, so that a kernel splitting
// its rows does not pay for starting threads on every call.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kovis {

class WorkPool {
public:
    // The pool the kernels share: one worker fewer than the process may use cores (the calling
    // thread is the last one), started on first use.
    static WorkPool& Shared();

    // Starts up to `threads` workers; a thread that cannot start is left out, down to none.
    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    int workers() const { return static_cast<int>(m_threads.size()); }

    // Runs task(i) for every i in [0, count) on the workers and the calling thread, and returns
    // when all are done. The calling thread takes every task no worker has taken, so the call
    // completes even with no workers, or when a task itself calls Run. An exception from a task
    // reaches the caller after every task has finished.
    void Run(int count, const std::function<void(int)>& task);

private:
    struct Job;

    void WorkerLoop();
    // Takes the next task of `job` (the lock held); removes the job from the queue when it was the last.
    int Claim(Job& job);
    void Execute(Job& job, int index, std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job arrived, or the pool is stopping
    std::condition_variable m_done;  // a task finished
    std::deque<Job*> m_jobs;         // jobs with tasks nobody has taken yet
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace kovis
