#include "core/parallel/BackgroundTask.h"

#include <system_error>
#include <utility>

namespace kovis {

BackgroundTask::~BackgroundTask() {
    if (!m_thread.joinable()) return;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_running; });
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundTask::Start(std::function<void()> task) {
    Wait();
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            task();
            return;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_task = std::move(task);
        m_running = true;
        m_error = nullptr;
    }
    m_changed.notify_all();
}

void BackgroundTask::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_running; });
    if (std::exception_ptr error = std::exchange(m_error, nullptr)) std::rethrow_exception(error);
}

void BackgroundTask::Loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_running; });
        if (!m_running) return;
        std::function<void()> task = std::move(m_task);
        lock.unlock();
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_running = false;
        m_changed.notify_all();
    }
}

}  // namespace kovis
