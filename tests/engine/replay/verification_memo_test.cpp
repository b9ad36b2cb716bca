// The memo of literal block digests: every digest it answers is the block's
// own SHA-256, whoever met an equal or a colliding block before.

#include "engine/replay/verification_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "common/sha256.h"

namespace tavelu::engine::replay {
namespace {

PixelBlock block_of(std::vector<std::uint32_t> pixels) {
  return std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
}

Digest plain_digest(const std::vector<std::uint32_t>& pixels) {
  return sha256({reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * 4});
}

std::vector<std::uint32_t> noise(std::size_t count, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(count);
  for (std::uint32_t& pixel : pixels) pixel = seed = seed * 1103515245u + 12345u;
  return pixels;
}

struct Case {
  const char* name;
  std::vector<std::uint32_t> pixels;
  // Whether it comes to share the data of the first block.
  bool shares_first;
};

TEST(LiteralBlockMemo, EachDigestIsTheBlocksOwnAndEqualBlocksShareData) {
  const std::vector<std::uint32_t> first = noise(4096, 7);
  std::vector<std::uint32_t> one_off = first;
  one_off[4095] ^= 0x80000000u;
  // The same words in another order, and halves swapped: sums and
  // lane-wise mixes alike miss such differences.
  std::vector<std::uint32_t> swapped(first.begin() + 2048, first.end());
  swapped.insert(swapped.end(), first.begin(), first.begin() + 2048);
  const std::vector<Case> cases = {
      {"the first block", first, true},
      {"an equal copy", first, true},
      {"one bit off in the last pixel", one_off, false},
      {"halves swapped", swapped, false},
      {"one pixel", {0x11223344u}, false},
      {"an edge tile of 22 x 64", noise(22 * 64, 3), false},
      {"an edge tile of 22 x 64 again", noise(22 * 64, 3), false},
      {"no pixels", {}, false},
      {"the first again", first, true},
  };
  LiteralBlockMemo memo;
  PixelBlock kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBlock block = block_of(c.pixels);
    EXPECT_EQ(memo.digest(block), plain_digest(c.pixels));
    EXPECT_EQ(*block, c.pixels);
    if (kept == nullptr) kept = block;
    EXPECT_EQ(block == kept, c.shares_first);
  }
  // Once no one holds the first block's data, an equal block keeps its own.
  kept.reset();
  PixelBlock again = block_of(first);
  const auto* own = again.get();
  EXPECT_EQ(memo.digest(again), plain_digest(first));
  EXPECT_EQ(again.get(), own);
}

// Blocks as the reader makes them: equal pixels come out as one block
// while it is held, and its digest is still the pixels' own.
TEST(LiteralBlockMemo, BlocksReadAgainAreHeldOnce) {
  const std::vector<std::uint32_t> first = noise(4096, 11);
  std::vector<std::uint32_t> one_off = first;
  one_off[0] ^= 1u;
  const std::vector<Case> cases = {
      {"the first block", first, true},
      {"the same pixels", first, true},
      {"one bit off in the first pixel", one_off, false},
      {"a shorter run of the same words", std::vector<std::uint32_t>(first.begin(), first.begin() + 4095), false},
      {"one pixel", {first[0]}, false},
      {"the first again", first, true},
  };
  LiteralBlockMemo memo;
  PixelBlock kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBlock block = memo.block_of(c.pixels);
    EXPECT_EQ(*block, c.pixels);
    if (kept == nullptr) kept = block;
    EXPECT_EQ(block == kept, c.shares_first);
    const PixelBlock before = block;
    EXPECT_EQ(memo.digest(block), plain_digest(c.pixels));
    EXPECT_EQ(block, before);
  }
}

TEST(LiteralBlockMemo, ThreadsMeetingTheSameBlocksGetTheirOwnDigests) {
  std::vector<std::vector<std::uint32_t>> sources;
  for (std::uint32_t k = 0; k < 64; ++k) sources.push_back(noise(k % 2 == 0 ? 4096 : 1 + k, k / 2));
  std::vector<Digest> expected;
  for (const auto& pixels : sources) expected.push_back(plain_digest(pixels));
  LiteralBlockMemo memo;
  std::vector<std::vector<Digest>> answered(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < answered.size(); ++t)
    threads.emplace_back([&, t] {
      std::vector<PixelBlock> held;
      for (int round = 0; round < 3; ++round)
        for (const auto& pixels : sources) {
          PixelBlock block = block_of(pixels);
          answered[t].push_back(memo.digest(block));
          held.push_back(std::move(block));
        }
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<Digest>& digests : answered) {
    ASSERT_EQ(digests.size(), 3 * sources.size());
    for (std::size_t i = 0; i < digests.size(); ++i) EXPECT_EQ(digests[i], expected[i % sources.size()]) << i;
  }
}

}  // namespace
}  // namespace tavelu::engine::replay
