// The shared workers: every index of a run once, runs started from a piece
// done on its thread, and pieces handed to a group all done by its wait.

#include "common/parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace tavelu
