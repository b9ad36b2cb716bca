// The helpers both plugin libraries share: address ranges and the view rule
// at their edges, and the slot guard turning a throw into a failure value.
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tavelu/support/checks.h"
#include "tavelu/support/guard.h"

namespace tavelu::support {
namespace {

// Makes a pointer out of a plain number for range arithmetic only; nothing may read through it.
const void* address(std::uint64_t value) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(value)); }

TEST(ByteRanges, OverlapAndWrapAtTheEdges) {
  struct Case {
    const char* name;
    std::uint64_t a;
    std::uint64_t a_bytes;
    std::uint64_t b;
    std::uint64_t b_bytes;
    bool overlap;
  };
  // A range includes its start and excludes its end: 0x1000 plus 16 bytes ends at 0x1010, so it
  // only touches a range starting there, while 17 bytes share one. An empty range overlaps
  // nothing, even inside another. In the last case both ranges end exactly at UINT64_MAX, which
  // still counts as a range.
  const Case cases[] = {
      {"disjoint", 0x1000, 16, 0x2000, 16, false},
      {"touching", 0x1000, 16, 0x1010, 16, false},
      {"one byte shared", 0x1000, 17, 0x1010, 16, true},
      {"inside", 0x1000, 256, 0x1040, 8, true},
      {"empty inside another", 0x1040, 0, 0x1000, 256, false},
      {"another inside empty", 0x1000, 256, 0x1040, 0, false},
      {"both empty, same start", 0x1000, 0, 0x1000, 0, false},
      {"near the top of the address space", UINT64_MAX - 16, 16, UINT64_MAX - 8, 8, true},
  };
  for (const Case& c : cases) {
    const auto a = byte_range(address(c.a), c.a_bytes);
    const auto b = byte_range(address(c.b), c.b_bytes);
    ASSERT_TRUE(a && b) << c.name;
    // Overlap must not depend on the order of the arguments, so each pair is tried both ways.
    EXPECT_EQ(overlaps(*a, *b), c.overlap) << c.name;
    EXPECT_EQ(overlaps(*b, *a), c.overlap) << c.name;
  }
  // A range past the top of the address space is no range, so it is never
  // taken as lying clear of another.
  EXPECT_FALSE(byte_range(address(UINT64_MAX - 15), 16));
  // The count is 2^62, and times 4 bytes that is 2^64, which would wrap to 0 and pass for an empty
  // range if the product were not checked.
  EXPECT_FALSE(element_range(address(0x1000), UINT64_MAX / 4 + 1, 4));
  EXPECT_FALSE(disjoint(byte_range(address(UINT64_MAX - 7), 16), byte_range(address(0x1000), 16)));
  EXPECT_TRUE(disjoint(byte_range(address(0x1000), 16), byte_range(address(0x1010), 16)));
}

TEST(ViewRule, AcceptsTheLargestViewAndRefusesEachStepPast) {
  // Only the address of this one pixel is used. The views claim up to 16777216 pixels behind it,
  // so the check has to work from the numbers without reading the data.
  static std::uint32_t pixel;
  struct Case {
    const char* name;
    RasterView view;
    bool valid;
  };
  // The length must cover (height - 1) * stride + width, since the last row needs no full stride:
  // 2 * 100 + 10 = 210 passes and 209 fails. The refused cases keep the other limits satisfied
  // where they can; a stride of 9 would need only 28 pixels of the 100 given.
  const Case cases[] = {
      {"4096 square", {&pixel, 16777216, 4096, 4096, 4096, 0, 0, 0}, true},
      {"one pixel", {&pixel, 1, 1, 1, 1, 0, 0, 0}, true},
      {"region of a plane", {&pixel, 2 * 100 + 10, 10, 3, 100, 5, 5, 0}, true},
      {"length past 4096 squared", {&pixel, 16777217, 4096, 4096, 4096, 0, 0, 0}, false},
      {"length short of the extent", {&pixel, 2 * 100 + 9, 10, 3, 100, 0, 0, 0}, false},
      {"stride below the width", {&pixel, 100, 10, 3, 9, 0, 0, 0}, false},
      {"stride past 4096", {&pixel, 100000, 10, 3, 4097, 0, 0, 0}, false},
      {"width 0", {&pixel, 10, 0, 1, 1, 0, 0, 0}, false},
      {"height past 4096", {&pixel, 16777216, 1, 4097, 1, 0, 0, 0}, false},
      {"null data", {nullptr, 1, 1, 1, 1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(view_valid(c.view), c.valid) << c.name;
}

TEST(ViewRule, AnAbsentMaskIgnoresItsReservedWord) {
  EXPECT_TRUE(mask_absent(MaskView{nullptr, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(mask_absent(MaskView{nullptr, 0, 0, 0, 0, 0xDEADBEEF}));
  EXPECT_FALSE(mask_absent(MaskView{nullptr, 0, 1, 0, 0, 0}));
  EXPECT_FALSE(mask_absent(MaskView{nullptr, 1, 0, 0, 0, 0}));
}

std::uint32_t throws_status(int) { throw std::runtime_error("status"); }
void* throws_pointer() { throw std::bad_alloc(); }
// An int is thrown because it does not derive from std::exception, so a guard that caught only
// that type would let it through.
TextSlice throws_record() { throw 7; }
int calls = 0;
void throws_nothing_back(int* out) {
  ++calls;
  *out = 1;
  throw std::logic_error("void");
}
std::uint32_t succeeds(std::uint32_t value) { return value + 1; }

TEST(SlotGuard, AThrowBecomesTheFailureValue) {
  constexpr auto status = guarded<throws_status>;
  constexpr auto pointer = guarded<throws_pointer>;
  constexpr auto record = guarded<throws_record>;
  constexpr auto nothing = guarded<throws_nothing_back>;
  // The wrappers stand at a boundary no exception may cross, so noexcept is checked at compile
  // time for every return type used here.
  static_assert(noexcept(status(0)) && noexcept(pointer()) && noexcept(record()) && noexcept(nothing(nullptr)));
  // The failure value follows the return type: 1 for a status, null for a pointer, an empty record
  // for a struct.
  EXPECT_EQ(status(0), 1u);
  EXPECT_EQ(pointer(), nullptr);
  const TextSlice text = record();
  EXPECT_EQ(text.ptr, nullptr);
  EXPECT_EQ(text.len, 0u);
  int out = 0;
  nothing(&out);
  // A void slot has no value to report failure with, and what it wrote before the throw stays
  // written.
  EXPECT_EQ(out, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(guarded<succeeds>(41), 42u);
}

}  // namespace
}  // namespace tavelu::support
