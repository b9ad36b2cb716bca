/*
 * Encodes one-byte-per-pixel selection planes as lower-case hex of a raw DEFLATE stream and
 * decodes them again, checking both directions. Round trips go through Python's zlib as well as
 * the project's own decoder, so an encoder and decoder that share the same mistake still fail. Two
 * further tables pin the exact error texts: one for planes the encoder refuses, one for damaged or
 * mismatched texts the decoder refuses. The planes come from fixed formulas or seeds, so a failing
 * case can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/selection/selection_wire.h"

namespace tavelu::engine {
namespace {

// Inflates the hex text with Python's zlib (raw DEFLATE) and reports whether
// it gives back exactly the plane: an inflater written apart from our code.
bool python_inflates_to(const std::string& hex, const std::vector<uint8_t>& plane,
                        const std::string& tag) {
  // The tag keeps the files of different cases apart. It also lands unquoted in the shell command
  // below, so case names keep to letters, digits and underscores.
  const std::string base = testing::TempDir() + "selection_wire_" + tag;
  // Both streams are temporaries, closed and flushed at the end of their statements, so the files
  // are complete before Python opens them.
  std::ofstream(base + ".hex") << hex;
  std::ofstream(base + ".raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(plane.data()), static_cast<std::streamsize>(plane.size()));
  const std::string command =
      "/usr/bin/python3 -c \"import sys, zlib; h = open(sys.argv[1]).read(); "
      "r = open(sys.argv[2], 'rb').read(); "
      "ok = h == h.lower() and zlib.decompress(bytes.fromhex(h), -15) == r; "
      "sys.exit(0 if ok else 1)\" " + base + ".hex " + base + ".raw";
  // Bad hex or a broken stream raises in Python and exits non-zero, so it counts as a mismatch, as
  // does a missing interpreter.
  return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> random_plane(size_t size, uint32_t seed) {
  // The standard fixes the mt19937 sequence, so a seed gives the same bytes on every platform; the
  // cast keeps the low eight bits of each draw.
  std::mt19937 random(seed);
  std::vector<uint8_t> plane(size);
  for (uint8_t& sample : plane) sample = static_cast<uint8_t>(random());
  return plane;
}

struct RoundTripCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  std::vector<uint8_t> plane;
};

class SelectionWireRoundTrip : public testing::TestWithParam<RoundTripCase> {};
// gtest finds this overload by argument-dependent lookup and prints the name instead of dumping
// the bytes of the case object.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

TEST_P(SelectionWireRoundTrip, InflatesBackToThePlane) {
  const RoundTripCase& c = GetParam();
  auto wire = encode_selection_wire(c.width, c.height, c.plane);
  // Must be an ASSERT: the lines after it dereference the result.
  ASSERT_TRUE(wire.ok()) << wire.error();
  EXPECT_EQ((*wire)->coverage, c.plane);
  EXPECT_EQ((*wire)->width, c.width);
  EXPECT_EQ((*wire)->height, c.height);
  // Two hex digits stand for one byte, so 262,144 digits are 131,072 compressed bytes.
  EXPECT_LE((*wire)->deflate_hex.size(), 262144u);
  EXPECT_TRUE(python_inflates_to((*wire)->deflate_hex, c.plane, c.name));
  auto read = decode_selection_wire(c.width, c.height, (*wire)->deflate_hex);
  ASSERT_TRUE(read.ok()) << read.error();
  // Compares the pointed-to selections, not the pointers, so decoding must rebuild what encoding
  // returned.
  EXPECT_EQ(**read, **wire);
}

std::vector<uint8_t> gradient_plane(uint64_t width, uint64_t height) {
  std::vector<uint8_t> plane(width * height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) plane[y * width + x] = static_cast<uint8_t>((x ^ y) & 0xFF);
  return plane;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionWireRoundTrip,
    testing::Values(RoundTripCase{"one_pixel", 1, 1, {255}},
                    RoundTripCase{"zeros_at_full_size", 4096, 4096, std::vector<uint8_t>(4096 * 4096, 0)},
                    RoundTripCase{"pattern", 640, 480, gradient_plane(640, 480)},
                    // Incompressible but below the limit: 100,000 random bytes.
                    RoundTripCase{"random_below_limit", 400, 250, random_plane(100000, 7)}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct RefusalCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  size_t length;
  std::string message;
};

class SelectionWireRefusal : public testing::TestWithParam<RefusalCase> {};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

TEST_P(SelectionWireRefusal, FailsWithItsMessage) {
  const RefusalCase& c = GetParam();
  // In the zero_width and side_above_4096 cases the length equals width times height (0 and 4097),
  // so only the check on the sides can refuse them.
  auto wire = encode_selection_wire(c.width, c.height, random_plane(c.length, 11));
  ASSERT_FALSE(wire.ok());
  EXPECT_EQ(wire.error(), c.message);
}

constexpr const char* kDimensions = "Invalid selection dimensions or coverage length";
constexpr const char* kLimit = "Selection exceeds the compressed metadata limit";

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionWireRefusal,
    testing::Values(RefusalCase{"short_coverage", 10, 10, 99, kDimensions},
                    RefusalCase{"long_coverage", 10, 10, 101, kDimensions},
                    RefusalCase{"zero_width", 0, 10, 0, kDimensions},
                    RefusalCase{"side_above_4096", 4097, 1, 4097, kDimensions},
                    // Random bytes do not shrink: 131,072 of them deflate to more than the limit.
                    RefusalCase{"random_just_above_limit", 4096, 32, 4096 * 32, kLimit},
                    RefusalCase{"random_full_size", 4096, 4096, 4096 * 4096, kLimit}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A packed text of a 48 x 4 plane, changed one way, read as width x height.
struct DecodeFaultCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  std::string (*change)(std::string hex);
  std::string message;
};

class SelectionWireDecodeFault : public testing::TestWithParam<DecodeFaultCase> {};
void PrintTo(const DecodeFaultCase& c, std::ostream* os) { *os << c.name; }

std::string packed_text() { return encode_selection_wire(48, 4, gradient_plane(48, 4)).value()->deflate_hex; }

TEST_P(SelectionWireDecodeFault, FailsWithItsMessage) {
  const DecodeFaultCase& c = GetParam();
  // The change is applied to a good text of 192 samples, while the sides come from the case: 48 x
  // 3 expects 144 samples and 48 x 5 expects 240.
  auto read = decode_selection_wire(c.width, c.height, c.change(packed_text()));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), c.message);
}

constexpr const char* kPayload = "Invalid selection payload length";
constexpr const char* kInflate = "deflate decompression error";
std::string unchanged(std::string hex) { return hex; }

// Cutting four digits removes two whole bytes, so the hex stays well formed and the failure comes
// from the inflater. In "07" the lowest bit marks the final block and the next two bits are the
// reserved type.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionWireDecodeFault,
    testing::Values(
        DecodeFaultCase{"plane_longer_than_the_sides", 48, 3, unchanged, kPayload},
        DecodeFaultCase{"plane_shorter_than_the_sides", 48, 5, unchanged, kPayload},
        DecodeFaultCase{"a_byte_after_the_stream", 48, 4, [](std::string h) { return h + "00"; }, kPayload},
        DecodeFaultCase{"stream_cut_short", 48, 4, [](std::string h) { return h.substr(0, h.size() - 4); }, kInflate},
        DecodeFaultCase{"empty_stream", 48, 4, [](std::string) { return std::string(); }, kInflate},
        // A block type that does not exist (binary 11).
        DecodeFaultCase{"reserved_block_type", 48, 4, [](std::string) { return std::string("07"); }, kInflate}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Only lower-case hex digits are read: a wrong one first, among the first
// sixteen, and in the last pair.
TEST(SelectionWireDecode, RefusesAnUpperCaseDigit) {
  const std::string good = packed_text();
  // Shows that the unchanged text decodes, so the refusals below come from the one replaced digit.
  ASSERT_TRUE(decode_selection_wire(48, 4, good).ok());
  for (const size_t at : {size_t{0}, size_t{9}, good.size() - 1}) {
    std::string text = good;
    text[at] = 'F';
    auto read = decode_selection_wire(48, 4, text);
    ASSERT_FALSE(read.ok()) << at;
    EXPECT_EQ(read.error(), "Invalid selection encoding") << at;
  }
}

}  // namespace
}  // namespace tavelu::engine
