#include "platform/memory_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace tavelu::platform {
namespace {

// Backing pages writes nothing: a written buffer keeps its bytes, at any
// alignment, and fresh pages still read as zeros.
TEST(MemoryPages, PopulatingKeepsWhatThePagesHold) {
  std::vector<std::uint8_t> written(3 * 4096 + 123);
  std::iota(written.begin(), written.end(), std::uint8_t{7});
  const std::vector<std::uint8_t> before = written;
  populate_for_writing(written.data() + 5, written.size() - 9);
  EXPECT_EQ(written, before);

  const std::size_t bytes = 16 * 4096;
  void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(fresh, MAP_FAILED);
  populate_for_writing(fresh, bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(fresh), static_cast<std::uint8_t*>(fresh) + bytes),
            std::vector<std::uint8_t>(bytes, 0u));
  ASSERT_EQ(munmap(fresh, bytes), 0);

  populate_for_writing(nullptr, 0);
  populate_for_writing(written.data(), 0);
}

}  // namespace
}  // namespace tavelu::platform
