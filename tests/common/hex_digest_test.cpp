#include "common/hex_digest.h"

#include <gtest/gtest.h>

#include <array>

namespace tavelu {
namespace {

TEST(HexDigest, ZeroDigestIsSixtyFourZeros) {
  const std::array<std::uint8_t, 32> digest{};
  EXPECT_EQ(hex_digest_string(digest), std::string(64, '0'));
}

TEST(HexDigest, LowerCaseHighNibbleFirst) {
  std::array<std::uint8_t, 32> digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 8 + 3);
  digest[0] = 0xAB;
  // python3 -c "print(bytes([0xab] + [i * 8 + 3 for i in range(1, 32)]).hex())"
  EXPECT_EQ(hex_digest_string(digest),
            "ab0b131b232b333b434b535b636b737b838b939ba3abb3bbc3cbd3dbe3ebf3fb");
}

}  // namespace
}  // namespace tavelu
