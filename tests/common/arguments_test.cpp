/*
 * Runs the argument readers over tables of accepted and refused JSON values, colour texts and
 * strides. Each table row goes through one call, and its name or input is streamed into the
 * assertion so that a failure tells which row broke. Refusals by the layer, path and colour
 * readers are compared as whole errors, code and message together, so a change of wording fails
 * here too.
 */
#include "common/arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tavelu {
namespace {

using Value = json::Value;

// An ID may come as a float if it has no fraction, so 7.0 reads as 7. 4294967295 is the largest
// 32-bit value and sixteen IDs the longest list taken; the refusing test below goes one past each.
TEST(ReadLayerIds, AcceptsIdsInArrayOrder) {
  struct Case {
    const char* name;
    Value value;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"one id", Value::array({5}), {5}},
      {"integral float", Value::array({7.0}), {7}},
      {"order kept", Value::array({3, 1, 2}), {3, 1, 2}},
      {"largest id", Value::array({4294967295u}), {4294967295u}},
      {"sixteen ids", Value::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"signed integer", Value::array({Value(std::int64_t{9})}), {9}},
  };
  for (const Case& c : cases) {
    auto ids = read_layer_ids_argument(c.value, "invalid_layer");
    ASSERT_TRUE(ids.ok()) << c.name;
    EXPECT_EQ(*ids, c.expected) << c.name;
  }
}

TEST(ReadLayerIds, RefusesWithTheCallersCode) {
  // One more than the sixteen allowed, with distinct positive IDs, so that the length alone is
  // wrong.
  Value seventeen = Value::array();
  for (int id = 1; id <= 17; ++id) seventeen.push_back(id);
  struct Case {
    const char* name;
    Value value;
  };
  const Case cases[] = {
      {"not an array", Value(1)},
      {"object", Value::object({{"0", 1}})},
      {"empty", Value::array()},
      {"seventeen ids", seventeen},
      {"zero", Value::array({0})},
      {"negative", Value::array({-1})},
      {"fraction", Value::array({2.5})},
      {"above u32", Value::array({4294967296u})},
      {"repeated", Value::array({4, 5, 4})},
      {"repeated as float", Value::array({4, 4.0})},
      {"string of digits", Value::array({"3"})},
      {"null element", Value::array({nullptr})},
      {"boolean element", Value::array({true})},
  };
  for (const Case& c : cases) {
    // The second argument comes back as the error code, while the message is the same for each
    // kind of fault. Duplicates are judged by value, so 4 and 4.0 count as repeated.
    auto ids = read_layer_ids_argument(c.value, "layer_ids");
    ASSERT_FALSE(ids.ok()) << c.name;
    EXPECT_EQ(ids.error(),
              (ActionError{"layer_ids", "Supply one to sixteen unique positive layer IDs"}))
        << c.name;
  }
}

// Unlike a layer ID, zero is in range here, and -0.0 reads as 0. Text, booleans and null are not
// converted.
TEST(JsonValueAsU32, IntegralNumbersInRange) {
  struct Case {
    const char* name;
    Value value;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"zero", Value(0), 0u},
      {"largest", Value(4294967295u), 4294967295u},
      {"integral float", Value(12.0), 12u},
      {"negative zero", Value(-0.0), 0u},
      {"above range", Value(4294967296u), std::nullopt},
      {"fraction", Value(1.5), std::nullopt},
      {"negative", Value(-1), std::nullopt},
      {"string of digits", Value("5"), std::nullopt},
      {"boolean", Value(true), std::nullopt},
      {"null", Value(nullptr), std::nullopt},
      {"infinite", Value(std::numeric_limits<double>::infinity()), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(json_value_as_u32(c.value), c.expected) << c.name;
}

TEST(ReadPathArgument, TakesTheStringMember) {
  auto path = read_path_argument(Value{{"path", "out/picture.png"}, {"other", 1}});
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, std::filesystem::path("out/picture.png"));
}

TEST(ReadPathArgument, MissingPath) {
  struct Case {
    const char* name;
    Value arguments;
  };
  const Case cases[] = {
      {"not an object", Value::array({"path"})},
      {"string arguments", Value("a.png")},
      {"no member", Value{{"file", "a.png"}}},
      {"number", Value{{"path", 3}}},
      {"null", Value{{"path", nullptr}}},
  };
  for (const Case& c : cases) {
    auto path = read_path_argument(c.arguments);
    ASSERT_FALSE(path.ok()) << c.name;
    EXPECT_EQ(path.error(), (ActionError{"invalid_arguments", "Missing path"})) << c.name;
  }
}

TEST(ReadPathArgument, RefusesEmbeddedNul) {
  // The length of 17 (9 characters, the NUL, then 7) is given because a std::string built from the
  // bare literal would end at the NUL and hide it from the reader.
  auto path = read_path_argument(Value{{"path", std::string("safe.json\0../../x", 17)}});
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error(),
            (ActionError{"invalid_arguments", "Path must not contain a NUL character"}));
}

TEST(ParseHexRgb, SixDigitsAfterTheNumberSign) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"#ff8000", 0xFF8000}, {"#FF8000", 0xFF8000}, {"#000000", 0},
      {"#FFffFF", 0xFFFFFF}, {"#12aB9c", 0x12AB9C},
  };
  for (const Case& c : cases) {
    auto rgb = parse_hex_rgb(c.text);
    ASSERT_TRUE(rgb.ok()) << c.text;
    EXPECT_EQ(*rgb, c.expected) << c.text;
  }
}

// #-ff800, #+ff800 and #0xff80 have the right length of seven; they are refused because a sign or
// an x is not a hex digit.
TEST(ParseHexRgb, RefusesOtherForms) {
  const char* cases[] = {
      "ff8000", "#ff800", "#ff80000", "", "#", "#ff80g0", " #ff8000", "#ff8000 ",
      "#-ff800", "#+ff800", "#0xff80", "#ff8000aa", "ff8000#",
  };
  for (const char* text : cases) {
    auto rgb = parse_hex_rgb(text);
    ASSERT_FALSE(rgb.ok()) << text;
    EXPECT_EQ(rgb.error(), (ActionError{"invalid_color", "Color requires #RRGGBB"})) << text;
  }
}

TEST(CollectStridedU32, WholeChunksOnly) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xAA,
                                           0xBB, 0x10, 0x20, 0x30, 0x40};
  struct Case {
    std::size_t stride;
    std::vector<std::uint32_t> expected;
  };
  // Each whole chunk gives its first four bytes, lowest byte first. With stride 5 the second chunk
  // starts at 0xBB and gives 0x302010BB, leaving its last byte 0x40 unread; with stride 4 the two
  // bytes after the second chunk are dropped, and stride 12 finds no whole chunk.
  const Case cases[] = {
      {4, {0x04030201, 0x2010BBAA}},
      {5, {0x04030201, 0x302010BB}},
      {10, {0x04030201}},
      {12, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(collect_strided_u32(bytes, c.stride), c.expected) << c.stride;
  EXPECT_TRUE(collect_strided_u32({}, 4).empty());
}

}  // namespace
}  // namespace tavelu
