#pragma once
// One task at a time on a thread of its own, beside the caller's work: reading the next block of
// a file while this one is converted. The thread lives as long as the object, so what it keeps
// per thread (the inflating buffers, the library's error settings) serves every task.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kovis {

class BackgroundTask {
public:
    BackgroundTask() = default;
    // Waits for a task still running; what it threw is dropped.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Starts `task` (after the previous one has finished). Without a thread (none could start) it
    // runs here, at once, and what it throws comes from here.
    void Start(std::function<void()> task);
    // Returns when the task started last has finished; rethrows what it threw.
    void Wait();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_task;  // given and not yet finished
    bool m_running = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

}  // namespace kovis
