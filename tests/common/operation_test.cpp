/*
 * Checks that operation names and numeric codes map to each other both ways, with sampled pairs
 * pinned to literal numbers and a sweep over the whole code range.
 */
#include "common/operation.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu {
namespace {

TEST(Operation, NamesAndCodes) {
  struct Case {
    const char* name;
    unsigned code;
  };
  const Case cases[] = {
      {"rotate_canvas_clockwise", 0}, {"new", 57},      {"export", 82},       {"parameters", 88},
      {"undo", 102},                  {"add_layer", 104}, {"move_layer", 111}, {"layer_properties", 122},
      {"mask_query", 128},            {"layer_batch", 140}, {"group_query", 141}, {"clear_layer", 161},
      {"events", 194},
  };
  for (const Case& c : cases) {
    const auto operation = operation_from_name(c.name);
    // Stops the test here, since the next lines dereference the result.
    ASSERT_TRUE(operation) << c.name;
    EXPECT_EQ(operation_code(*operation), c.code) << c.name;
    EXPECT_EQ(operation_name(*operation), c.name);
  }
}

// Two operations sharing a name would fail here, because a name leads back to only one of them.
TEST(Operation, EveryCodeRoundTrips) {
  ASSERT_EQ(operation_names().size(), operation_count);
  for (unsigned code = 0; code < operation_count; ++code) {
    const auto operation = operation_from_code(code);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation_from_name(operation_name(*operation)), operation);
  }
  // 195 is one past `events` at 194; 255 is the largest one-byte value.
  EXPECT_FALSE(operation_from_code(195));
  EXPECT_FALSE(operation_from_code(255));
}

TEST(Operation, NamesCompareExactly) {
  // `new` and `export` are real names, so a trailing underscore must not be dropped.
  for (const char* name : {"Undo", "undo ", "", "new_", "export_", "add-layer"})
    EXPECT_FALSE(operation_from_name(name)) << '"' << name << '"';
}

}  // namespace
}  // namespace tavelu
