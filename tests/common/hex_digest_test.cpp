#include "common/hex_digest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Texts of every length up to past two wide steps, read back; then each
// character in turn replaced by one that is not a lower-case digit.
TEST(ReadLowerHex, ReadsEveryPairAndRefusesAnyOtherCharacterAnywhere) {
  const char digits[] = "0123456789abcdef";
  const char wrong[] = {'A', 'F', 'g', 'x', '/', ':', '`', ' ', '\0', '\x80', '\xff', 'p', '\xb0', '\xe1'};
  for (std::size_t count = 0; count <= 40; ++count) {
    std::string text;
    for (std::size_t i = 0; i < 2 * count; ++i) text += digits[(i * 7 + count) % 16];
    std::vector<std::uint8_t> expected(count);
    for (std::size_t i = 0; i < count; ++i)
      expected[i] = static_cast<std::uint8_t>(std::strtoul(text.substr(2 * i, 2).c_str(), nullptr, 16));
    std::vector<std::uint8_t> out(count);
    ASSERT_TRUE(read_lower_hex(text, out.data())) << text;
    EXPECT_EQ(out, expected) << text;
    for (std::size_t at = 0; at < text.size(); ++at) {
      for (const char c : wrong) {
        std::string changed = text;
        changed[at] = c;
        EXPECT_FALSE(read_lower_hex(changed, out.data())) << "length " << count << ", character " << int(c) << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace tavelu
