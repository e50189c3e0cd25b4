#pragma once
// One task at a time on a thread of its own, beside the caller's work: converting one block of a
// picture while the caller reads the next. The thread is started once and lives as long as the
// object, so a run of blocks does not start a thread for each.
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
