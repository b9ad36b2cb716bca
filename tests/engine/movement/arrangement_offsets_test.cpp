// Aligning and distributing content boxes: the worked examples, the two
// refusals, and random cases against an exact-fraction reference.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/movement/arrangement_offsets.h"
#include "reference_script.h"

namespace tavelu::engine {
namespace {

using Mode = ArrangementMode;
using Reference = ArrangementReference;

// ids, boxes and expected run in parallel: entry i of each belongs to the same layer. The canvas
// height is not part of a case, as the loop passes 64 for them all.
struct OffsetCase {
  const char* name;
  std::vector<uint64_t> ids;
  std::vector<SourceBounds> boxes;
  Mode mode;
  Reference reference;
  uint64_t width;
  // For targets this is the smallest box around all the boxes, for example {10, 0, 40, 5} in the
  // first case. For the canvas it is the whole canvas.
  SourceBounds expected_reference;
  std::vector<ArrangementOffset> expected;
};

TEST(ArrangementOffsets, WorkedExamples) {
  // In the 101-pixel case the exact shift is (101 - 10) / 2 = 45.5, and halves round away from
  // zero, which gives 46. In the vertical gap case the free space is 30 - (4 + 4 + 10) = 12, or 6
  // per gap, so the middle box starts at 10 and moves by 8.
  const std::vector<OffsetCase> cases = {
      {"left to targets", {1, 2}, {{10, 0, 20, 5}, {30, 0, 40, 5}}, Mode::left, Reference::targets, 64,
       {10, 0, 40, 5}, {{0, 0}, {-20, 0}}},
      {"centre on a 101-pixel canvas", {1}, {{0, 0, 10, 10}}, Mode::horizontal_center, Reference::canvas, 101,
       {0, 0, 101, 64}, {{46, 0}}},
      // t = (0 + 11) - (4 + 10) = -3 gives -2; t = (0 + 11) - (0 + 8) = 3 gives 2.
      {"centre, t = -3 and t = 3", {1, 2}, {{4, 0, 10, 1}, {0, 0, 8, 1}}, Mode::horizontal_center,
       Reference::canvas, 11, {0, 0, 11, 64}, {{-2, 0}, {2, 0}}},
      {"right and bottom edges", {1, 2}, {{0, 0, 5, 5}, {2, 3, 9, 7}}, Mode::bottom, Reference::targets, 64,
       {0, 0, 9, 7}, {{0, 2}, {0, 0}}},
      // Doubled centres 10, 34, 90: the middle gets (2 (10 - 34) + 80) / 4 = 8.
      {"distribute centres", {1, 2, 3}, {{0, 0, 10, 10}, {12, 0, 22, 10}, {40, 0, 50, 10}},
       Mode::distribute_horizontal_centers, Reference::targets, 64, {0, 0, 50, 10}, {{0, 0}, {8, 0}, {0, 0}}},
      // free = 50 - 0 - 30 = 20: the middle lands at [20, 30).
      {"distribute gaps", {1, 2, 3}, {{0, 0, 10, 10}, {11, 0, 21, 10}, {40, 0, 50, 10}},
       Mode::distribute_horizontal_gaps, Reference::targets, 64, {0, 0, 50, 10}, {{0, 0}, {9, 0}, {0, 0}}},
      // Equal centres: the lower id takes the earlier slot, so id 2 stays
      // first and id 5 moves to the middle.
      {"equal centres by id", {5, 2, 9}, {{10, 0, 20, 10}, {10, 0, 20, 10}, {40, 0, 50, 10}},
       Mode::distribute_horizontal_centers, Reference::targets, 64, {10, 0, 50, 10}, {{15, 0}, {0, 0}, {0, 0}}},
      {"distribute vertical gaps", {1, 2, 3}, {{0, 0, 1, 4}, {0, 2, 1, 6}, {0, 20, 1, 30}},
       Mode::distribute_vertical_gaps, Reference::targets, 64, {0, 0, 1, 30}, {{0, 0}, {0, 8}, {0, 0}}},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = compute_arrangement_offsets(c.ids, c.boxes, c.mode, c.reference, c.width, 64);
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(made->reference, c.expected_reference);
    EXPECT_EQ(made->offsets, c.expected);
  }
}

TEST(ArrangementOffsets, Refusals) {
  struct Case {
    const char* name;
    std::vector<uint64_t> ids;
    std::vector<SourceBounds> boxes;
    Mode mode;
    Reference reference;
    std::string message;
  };
  // One message covers three faults: a box without area, a box beyond the canvas (65 on a width of
  // 64), and a list of boxes shorter than the list of ids.
  const std::string bounds = "Layer arrangement requires nonempty in-frame raw alpha bounds";
  // Aligning to targets needs at least two boxes, although a single one may be aligned to the
  // canvas. Distributing needs at least three and accepts only targets as its reference.
  const std::string count = "Layer arrangement count and reference do not match the operation";
  const std::vector<Case> cases = {
      {"empty box", {1, 2}, {{3, 0, 3, 5}, {0, 0, 1, 1}}, Mode::left, Reference::targets, bounds},
      {"box past the canvas", {1, 2}, {{0, 0, 65, 5}, {0, 0, 1, 1}}, Mode::left, Reference::targets, bounds},
      {"fewer boxes than ids", {1, 2}, {{0, 0, 1, 1}}, Mode::left, Reference::targets, bounds},
      {"one box to targets", {1}, {{0, 0, 1, 1}}, Mode::left, Reference::targets, count},
      {"two to distribute", {1, 2}, {{0, 0, 1, 1}, {2, 0, 3, 1}}, Mode::distribute_horizontal_gaps,
       Reference::targets, count},
      {"distribute to the canvas", {1, 2, 3}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}},
       Mode::distribute_vertical_centers, Reference::canvas, count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = compute_arrangement_offsets(c.ids, c.boxes, c.mode, c.reference, 64, 64);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), c.message);
  }
}

// The position of a name is cast straight to the enumerator, so the name array must keep the order
// of the enum. An unknown name gives an empty result, which the caller asserts against.
std::optional<Mode> mode_named(const std::string& name) {
  for (size_t i = 0; i < arrangement_mode_names.size(); ++i)
    if (arrangement_mode_names[i] == name) return static_cast<Mode>(i);
  return std::nullopt;
}

TEST(ArrangementOffsetsReference, ExactFractionsRoundedHalfAway) {
  const auto cases = tavelu::testing::reference_json_lines("tests/engine/reference/arrangement_offsets.py 2000");
  // Without this check, a script that printed nothing would leave the loop empty and the test
  // would pass with no case compared.
  ASSERT_EQ(cases.size(), 2000u) << "the reference script did not run";
  for (const auto& c : cases) {
    std::vector<uint64_t> ids = c["ids"].get<std::vector<uint64_t>>();
    std::vector<SourceBounds> boxes;
    for (const auto& b : c["boxes"]) boxes.push_back({b[0], b[1], b[2], b[3]});
    const std::optional<Mode> mode = mode_named(c["mode"]);
    ASSERT_TRUE(mode.has_value());
    // Any value other than "canvas" counts as targets.
    const Reference reference = c["reference"] == "canvas" ? Reference::canvas : Reference::targets;
    auto made = compute_arrangement_offsets(ids, boxes, *mode, reference, c["width"], c["height"]);
    // The reference cases are expected to be accepted, so a refusal is a failure. The dumped case
    // in the message holds the full input needed to repeat it.
    ASSERT_TRUE(made.ok()) << made.error() << " for " << c.dump();
    const auto& r = c["reference_box"];
    EXPECT_EQ(made->reference, (SourceBounds{r[0], r[1], r[2], r[3]})) << c.dump();
    std::vector<ArrangementOffset> expected;
    // Offsets may be negative, so they are read as signed 32-bit values.
    for (const auto& o : c["offsets"]) expected.push_back({o[0].get<int32_t>(), o[1].get<int32_t>()});
    EXPECT_EQ(made->offsets, expected) << c.dump();
  }
}

}  // namespace
}  // namespace tavelu::engine
