#include "core/parallel/WorkPool.h"

#include "core/parallel/UsableCores.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace kovis {

struct WorkPool::Job {
    const std::function<void(int)>& task;
    int count;
    int next = 0;  // the next task nobody has taken
    int done = 0;
    std::exception_ptr error;
};

WorkPool& WorkPool::Shared() {
    static WorkPool pool(UsableCores() - 1);
    return pool;
}

WorkPool::WorkPool(int threads) {
    m_threads.reserve(static_cast<std::size_t>(std::max(threads, 0)));
    for (int i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: the callers do the work themselves
        }
    }
}

WorkPool::~WorkPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) thread.join();
}

int WorkPool::Claim(Job& job) {
    int index = job.next++;
    // Erasing at the last claim, not the last finish, guarantees WorkerLoop that a queued job
    // still has an index to take.
    if (job.next == job.count) m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
    return index;
}

void WorkPool::Execute(Job& job, int index, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::exception_ptr error;
    try {
        job.task(index);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    if (error && !job.error) job.error = error;
    // Once the lock is released after the final count, Run may return and destroy the job, so
    // nothing may touch it afterwards.
    if (++job.done == job.count) m_done.notify_all();
}

void WorkPool::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping, and nothing left to take
        Job& job = *m_jobs.front();
        Execute(job, Claim(job), lock);
    }
}

void WorkPool::Run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    if (count == 1 || m_threads.empty()) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    Job job{task, count, 0, 0, nullptr};
    std::unique_lock lock(m_mutex);
    m_jobs.push_back(&job);
    lock.unlock();
    m_wake.notify_all();
    lock.lock();
    while (job.next < job.count) Execute(job, Claim(job), lock);
    // All jobs share m_done, so a wake-up may belong to another job.
    m_done.wait(lock, [&] { return job.done == job.count; });
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace kovis
