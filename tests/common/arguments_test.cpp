#include "common/arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tavelu {
namespace {

using nlohmann::json;

TEST(ReadLayerIds, AcceptsIdsInArrayOrder) {
  struct Case {
    const char* name;
    json value;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"one id", json::array({5}), {5}},
      {"integral float", json::array({7.0}), {7}},
      {"order kept", json::array({3, 1, 2}), {3, 1, 2}},
      {"largest id", json::array({4294967295u}), {4294967295u}},
      {"sixteen ids", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"signed integer", json::array({json(std::int64_t{9})}), {9}},
  };
  for (const Case& c : cases) {
    auto ids = read_layer_ids_argument(c.value, "invalid_layer");
    ASSERT_TRUE(ids.ok()) << c.name;
    EXPECT_EQ(*ids, c.expected) << c.name;
  }
}

TEST(ReadLayerIds, RefusesWithTheCallersCode) {
  json seventeen = json::array();
  for (int id = 1; id <= 17; ++id) seventeen.push_back(id);
  struct Case {
    const char* name;
    json value;
  };
  const Case cases[] = {
      {"not an array", json(1)},
      {"object", json::object({{"0", 1}})},
      {"empty", json::array()},
      {"seventeen ids", seventeen},
      {"zero", json::array({0})},
      {"negative", json::array({-1})},
      {"fraction", json::array({2.5})},
      {"above u32", json::array({4294967296u})},
      {"repeated", json::array({4, 5, 4})},
      {"repeated as float", json::array({4, 4.0})},
      {"string of digits", json::array({"3"})},
      {"null element", json::array({nullptr})},
      {"boolean element", json::array({true})},
  };
  for (const Case& c : cases) {
    auto ids = read_layer_ids_argument(c.value, "layer_ids");
    ASSERT_FALSE(ids.ok()) << c.name;
    EXPECT_EQ(ids.error(),
              (ActionError{"layer_ids", "Supply one to sixteen unique positive layer IDs"}))
        << c.name;
  }
}

TEST(JsonValueAsU32, IntegralNumbersInRange) {
  struct Case {
    const char* name;
    json value;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"zero", json(0), 0u},
      {"largest", json(4294967295u), 4294967295u},
      {"integral float", json(12.0), 12u},
      {"negative zero", json(-0.0), 0u},
      {"above range", json(4294967296u), std::nullopt},
      {"fraction", json(1.5), std::nullopt},
      {"negative", json(-1), std::nullopt},
      {"string of digits", json("5"), std::nullopt},
      {"boolean", json(true), std::nullopt},
      {"null", json(nullptr), std::nullopt},
      {"infinite", json(std::numeric_limits<double>::infinity()), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(json_value_as_u32(c.value), c.expected) << c.name;
}

TEST(ReadPathArgument, TakesTheStringMember) {
  auto path = read_path_argument(json{{"path", "out/picture.png"}, {"other", 1}});
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, std::filesystem::path("out/picture.png"));
}

TEST(ReadPathArgument, MissingPath) {
  struct Case {
    const char* name;
    json arguments;
  };
  const Case cases[] = {
      {"not an object", json::array({"path"})},
      {"string arguments", json("a.png")},
      {"no member", json{{"file", "a.png"}}},
      {"number", json{{"path", 3}}},
      {"null", json{{"path", nullptr}}},
  };
  for (const Case& c : cases) {
    auto path = read_path_argument(c.arguments);
    ASSERT_FALSE(path.ok()) << c.name;
    EXPECT_EQ(path.error(), (ActionError{"invalid_arguments", "Missing path"})) << c.name;
  }
}

TEST(ReadPathArgument, RefusesEmbeddedNul) {
  auto path = read_path_argument(json{{"path", std::string("safe.json\0../../x", 17)}});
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
