// The kernel layer's work splitting: every row exactly once, whatever the pool can do.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>

#include "core/parallel/BackgroundTask.h"
#include "core/parallel/KernelPolicy.h"
#include "core/parallel/UsableCores.h"
#include "core/parallel/WorkPool.h"

namespace kovis {
namespace {

// How often each row was visited, and whether the blocks were contiguous and ordered within.
std::vector<int> VisitCounts(int rows, const KernelPolicy& policy, std::size_t bytesPerRow = 1) {
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(std::max(rows, 0)));
    ForEachRowBlock(rows, bytesPerRow, policy, [&](int begin, int end) {
        EXPECT_LT(begin, end);
        for (int row = begin; row < end; ++row) ++visits[static_cast<std::size_t>(row)];
    });
    return std::vector<int>(visits.begin(), visits.end());
}

TEST(RowBlocks, EveryRowOnceForAnySplit) {
    for (int rows : {0, 1, 2, 3, 7, 64, 1001})
        for (int blocks : {0, 1, 2, 3, 5, 64, 2000}) {
            std::vector<int> counts = VisitCounts(rows, {64, blocks, 1});
            EXPECT_EQ(counts, std::vector<int>(static_cast<std::size_t>(rows), 1)) << rows << " rows, " << blocks;
        }
}

TEST(RowBlocks, SmallJobsStayOnTheCallingThread) {
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    ForEachRowBlock(100, 10, {64, 8, 1 << 20}, [&](int, int) { elsewhere |= std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

// No worker at all (no thread could start): the caller does every task, also nested ones.
// A process confined to some cores (taskset, a container's cpuset) counts only those.
TEST(UsableCores, FollowTheAffinityMask) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&original));
    int firstAllowed = 0;
    while (!CPU_ISSET(firstAllowed, &original)) ++firstAllowed;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(firstAllowed, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int confined = UsableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(confined, 1);
}

TEST(WorkPool, WithoutWorkersTheCallerDoesEverything) {
    WorkPool pool(0);
    EXPECT_EQ(pool.workers(), 0);
    std::vector<int> done(6, 0);
    pool.Run(6, [&](int i) {
        pool.Run(2, [&](int) { ++done[static_cast<std::size_t>(i)]; });
    });
    EXPECT_EQ(done, std::vector<int>(6, 2));
}

// Tasks that start tasks of their own on the same pool finish, and every task runs once.
TEST(WorkPool, NestedRunsComplete) {
    WorkPool pool(2);
    std::atomic<int> total{0};
    pool.Run(5, [&](int) { pool.Run(7, [&](int) { ++total; }); });
    EXPECT_EQ(total.load(), 35);
}

TEST(WorkPool, AnExceptionReachesTheCallerAfterEveryTask) {
    WorkPool pool(2);
    std::atomic<int> finished{0};
    EXPECT_THROW(pool.Run(9,
                          [&](int i) {
                              ++finished;
                              if (i % 4 == 1) throw std::runtime_error("block failed");
                          }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 9);
    pool.Run(3, [&](int) { ++finished; });  // the pool still works
    EXPECT_EQ(finished.load(), 12);
}

// Tasks run one after another on a thread beside the caller's; what one throws reaches the
// caller's Wait, and the thread goes on with the next.
TEST(BackgroundTask, RunsBesideTheCallerAndReportsFailures) {
    BackgroundTask task;
    std::vector<int> order;
    std::thread::id ranOn;
    for (int i = 0; i < 3; ++i)
        task.Start([&, i] {
            order.push_back(i);
            ranOn = std::this_thread::get_id();
        });
    task.Wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    task.Start([] { throw std::runtime_error("read failed"); });
    EXPECT_THROW(task.Wait(), std::runtime_error);
    task.Wait();  // reported once
    task.Start([&] { order.push_back(3); });
    task.Wait();
    EXPECT_EQ(order.back(), 3);
}

// Its end waits for a task still running: what the task writes to outlives it.
TEST(BackgroundTask, EndWaitsForTheRunningTask) {
    std::atomic<bool> finished{false};
    {
        BackgroundTask task;
        task.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
}  // namespace kovis
