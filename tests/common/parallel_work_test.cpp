// The shared workers: every index of a run once, runs started from a piece
// done on its thread, and pieces handed to a group all done by its wait.

#include "common/parallel_work.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tavelu {
namespace {

TEST(ParallelWork, EveryIndexRunsOnceWhateverTheCount) {
  EXPECT_GE(parallel_width(), 1u);
  for (const std::size_t count : {0u, 1u, 2u, 7u, 64u, 1000u}) {
    std::vector<std::atomic<int>> runs(count);
    run_in_parallel(count, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " " << i;
  }
}

TEST(ParallelWork, RunsStartedFromAPieceAndGroupsFinishTheirWork) {
  std::atomic<int> inner{0};
  run_in_parallel(8, [&](std::size_t) { run_in_parallel(16, [&](std::size_t) { ++inner; }); });
  EXPECT_EQ(inner.load(), 8 * 16);

  std::vector<int> pieces(200, 0);
  {
    WorkGroup group;
    for (std::size_t i = 0; i < pieces.size(); ++i) group.run([&pieces, i] { pieces[i] = static_cast<int>(i) + 1; });
    group.wait();
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], static_cast<int>(i) + 1);
    // A group waits for what it was handed after a wait too, and when it goes.
    for (std::size_t i = 0; i < pieces.size(); ++i) group.run([&pieces, i] { pieces[i] = -1; });
  }
  for (const int piece : pieces) EXPECT_EQ(piece, -1);
}

// A process held to one processor (taskset, a container's CPU set) gains
// nothing from more threads: they would only take turns on it. The pool is
// made on first use, so the check runs in a fresh process.
TEST(ParallelWorkDeathTest, APoolHeldToOneProcessorRunsOnTheCallerAlone) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: nothing to tell apart";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) std::_Exit(2);
        std::size_t first = 0;
        while (first < std::size_t{CPU_SETSIZE} && !CPU_ISSET(first, &allowed)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(3);
        std::_Exit(parallel_width() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavelu
