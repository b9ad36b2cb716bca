// Curves, levels, HSL, threshold and posterize against references written
// from their formulas (adjustment_reference.py), and their refusals.
#include <cmath>
#include <sstream>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// One line of the script's output: a kind, then words up to a lone ":", then integers. The words
// stay text because their meaning depends on the kind: decimal integers, real numbers or
// hexadecimal pixels.
struct ReferenceLine {
  std::string kind;
  std::vector<std::string> fields;  // before the ':'
  std::vector<int> values;          // after the ':'
};

// The script runs once, on first use, and its parsed lines are kept for the rest of the process.
const std::vector<ReferenceLine>& reference() {
  static const std::vector<ReferenceLine> lines = [] {
    std::vector<ReferenceLine> result;
    std::istringstream text(run_reference("adjustment_reference.py"));
    std::string line;
    while (std::getline(text, line)) {
      std::istringstream words(line);
      ReferenceLine parsed;
      words >> parsed.kind;
      std::string word;
      bool after = false;
      while (words >> word) {
        // The colon counts as the separator only when it stands as a word of its own. A line
        // without one leaves values empty, and its data is all in fields.
        if (word == ":") {
          after = true;
        } else if (after) {
          parsed.values.push_back(std::stoi(word));
        } else {
          parsed.fields.push_back(word);
        }
      }
      result.push_back(parsed);
    }
    return result;
  }();
  return lines;
}

// The pointers lead into the static vector, which does not change after it is built, so they stay
// valid. The result is empty when the script printed no such line.
std::vector<const ReferenceLine*> lines_of(const std::string& kind) {
  std::vector<const ReferenceLine*> found;
  for (const auto& line : reference()) {
    if (line.kind == kind) found.push_back(&line);
  }
  return found;
}

// Reads five fields in a row: input black and white, output black and white, then gamma. A channel
// line holds four such records, starting at 0, 5, 10 and 15.
LevelsSpec levels_from(const std::vector<std::string>& fields, std::size_t first) {
  LevelsSpec levels{};
  levels.header = AbiHeader{1, sizeof(LevelsSpec)};
  levels.input_black = static_cast<std::uint32_t>(std::stoul(fields[first]));
  levels.input_white = static_cast<std::uint32_t>(std::stoul(fields[first + 1]));
  levels.output_black = static_cast<std::uint32_t>(std::stoul(fields[first + 2]));
  levels.output_white = static_cast<std::uint32_t>(std::stoul(fields[first + 3]));
  levels.gamma = std::strtod(fields[first + 4].c_str(), nullptr);
  return levels;
}

// Widened to int to compare with the parsed values, and so that a mismatch prints numbers and not
// characters.
std::vector<int> as_ints(const std::uint8_t* bytes, std::size_t count) { return std::vector<int>(bytes, bytes + count); }

TEST(Curves, TablesMatchTheReference) {
  const auto cases = lines_of("curve");
  // Without a minimum count, an empty script output would skip the loop and the test would pass.
  ASSERT_GE(cases.size(), 7u) << "reference script did not run";
  for (const ReferenceLine* line : cases) {
    CurveSpec curve{};
    curve.header = AbiHeader{1, sizeof(CurveSpec)};
    curve.interpolation = static_cast<std::uint32_t>(std::stoul(line->fields[0]));
    curve.point_count = static_cast<std::uint32_t>(std::stoul(line->fields[1]));
    for (std::uint32_t k = 0; k < curve.point_count; ++k) {
      // Point k sits at fields 2 + 2k and 3 + 2k, after the interpolation and the count: point 1
      // is fields 4 and 5.
      curve.points[k].input = static_cast<std::uint32_t>(std::stoul(line->fields[2 + 2 * k]));
      curve.points[k].output = static_cast<std::uint32_t>(std::stoul(line->fields[3 + 2 * k]));
    }
    std::uint8_t table[256];
    ASSERT_EQ(library().curves->curves_prepare(&curve, table, sizeof(table)), TAVELU_OK);
    EXPECT_EQ(as_ints(table, 256), line->values) << "curve with " << curve.point_count << " points";
  }
}

TEST(Levels, TablesMatchTheReference) {
  const auto cases = lines_of("levels");
  ASSERT_GE(cases.size(), 6u);
  for (const ReferenceLine* line : cases) {
    const LevelsSpec levels = levels_from(line->fields, 0);
    std::uint8_t table[256];
    ASSERT_EQ(library().levels->levels_prepare(&levels, table, sizeof(table)), TAVELU_OK);
    EXPECT_EQ(as_ints(table, 256), line->values) << "gamma " << levels.gamma;
  }
}

TEST(Levels, ChannelTablesApplyMasterFirst) {
  const auto cases = lines_of("channel");
  ASSERT_EQ(cases.size(), 2u);
  for (const ReferenceLine* line : cases) {
    ChannelLevelsSpec levels{};
    levels.header = AbiHeader{1, sizeof(ChannelLevelsSpec)};
    levels.master = levels_from(line->fields, 0);
    levels.red = levels_from(line->fields, 5);
    levels.green = levels_from(line->fields, 10);
    levels.blue = levels_from(line->fields, 15);
    std::uint8_t tables[768];
    // The last argument counts tables of 256 entries, not bytes as in levels_prepare: 3 stands for
    // the 768 bytes here.
    ASSERT_EQ(library().levels->levels_channels_prepare(&levels, tables, 3), TAVELU_OK);
    EXPECT_EQ(as_ints(tables, 768), line->values);
  }
}

TEST(Curves, InvalidDescriptionsAreRefused) {
  CurveSpec valid{};
  valid.header = AbiHeader{1, sizeof(CurveSpec)};
  valid.point_count = 3;
  valid.interpolation = TAVELU_CURVE_SMOOTH;
  valid.points[0] = {0, 0};
  valid.points[1] = {100, 150};
  valid.points[2] = {255, 255};
  struct Case {
    const char* name;
    // Changes one thing in a copy of the valid description, so a refusal can be put down to that
    // change.
    void (*spoil)(CurveSpec&);
  };
  const Case cases[] = {
      {"one_point", [](CurveSpec& s) { s.point_count = 1; }},
      {"33_points", [](CurveSpec& s) { s.point_count = 33; }},
      {"interpolation_2", [](CurveSpec& s) { s.interpolation = 2; }},
      {"output_256", [](CurveSpec& s) { s.points[1].output = 256; }},
      {"equal_inputs", [](CurveSpec& s) { s.points[1].input = 0; }},
      {"version_2", [](CurveSpec& s) { s.header.version = 2; }},
      {"size_271", [](CurveSpec& s) { s.header.size = 271; }},
  };
  std::uint8_t table[256];
  // Shows that the unspoiled description is accepted; otherwise the refusals below would prove
  // nothing.
  ASSERT_EQ(library().curves->curves_prepare(&valid, table, 256), TAVELU_OK);
  for (const Case& c : cases) {
    CurveSpec curve = valid;
    c.spoil(curve);
    // The fill pattern reveals a partial write: a refused call must leave all 256 bytes as they
    // were.
    std::memset(table, 0x5A, sizeof(table));
    EXPECT_EQ(library().curves->curves_prepare(&curve, table, 256), TAVELU_FAILED) << c.name;
    EXPECT_EQ(as_ints(table, 256), std::vector<int>(256, 0x5A)) << c.name;
  }
  // One byte short of a full table.
  EXPECT_EQ(library().curves->curves_prepare(&valid, table, 255), TAVELU_FAILED);
  // The output would overlap the description being read, which is refused. This is also why valid
  // is not const.
  EXPECT_EQ(library().curves->curves_prepare(&valid, reinterpret_cast<std::uint8_t*>(&valid), 256), TAVELU_FAILED);
}

TEST(Levels, InvalidDescriptionsAreRefused) {
  LevelsSpec valid{{1, sizeof(LevelsSpec)}, 0, 255, 0, 255, 1.0};
  struct Case {
    const char* name;
    void (*spoil)(LevelsSpec&);
  };
  // The gamma rows lie just outside the accepted range of 0.1 to 10. NaN needs its own row because
  // every ordered comparison with it is false, so a test for "below or above the limits" alone
  // would let it pass.
  const Case cases[] = {
      {"black_equals_white", [](LevelsSpec& s) { s.input_black = s.input_white = 100; }},
      {"endpoint_256", [](LevelsSpec& s) { s.output_white = 256; }},
      {"gamma_below_0_1", [](LevelsSpec& s) { s.gamma = 0.09; }},
      {"gamma_above_10", [](LevelsSpec& s) { s.gamma = 10.01; }},
      {"gamma_nan", [](LevelsSpec& s) { s.gamma = std::nan(""); }},
      {"size_31", [](LevelsSpec& s) { s.header.size = 31; }},
  };
  std::uint8_t table[256];
  for (const Case& c : cases) {
    LevelsSpec levels = valid;
    c.spoil(levels);
    std::memset(table, 0x5A, sizeof(table));
    EXPECT_EQ(library().levels->levels_prepare(&levels, table, 256), TAVELU_FAILED) << c.name;
    EXPECT_EQ(as_ints(table, 256), std::vector<int>(256, 0x5A)) << c.name;
  }
  ChannelLevelsSpec channel{{1, sizeof(ChannelLevelsSpec)}, valid, valid, valid, valid};
  std::uint8_t tables[768];
  EXPECT_EQ(library().levels->levels_channels_prepare(&channel, tables, 3), TAVELU_OK);
  // The same valid description with room for two tables instead of three.
  EXPECT_EQ(library().levels->levels_channels_prepare(&channel, tables, 2), TAVELU_FAILED);
  channel.red.header.size = 40;  // a record inside the channel levels must be exactly 32 bytes
  EXPECT_EQ(library().levels->levels_channels_prepare(&channel, tables, 3), TAVELU_FAILED);
}

// Renders `pixels` (one row) through layer -> adjustment steps with the
// quantization entry, which accepts every adjustment kind.
std::vector<std::uint32_t> adjust_row(const std::vector<std::uint32_t>& pixels, const CompositeStep& adjustment,
                                      const HslAdjustment* hsl = nullptr, std::uint32_t hsl_count = 0) {
  const auto width = static_cast<std::uint32_t>(pixels.size());
  const CompositeLayer layers[1] = {layer_of(pixels)};
  const CompositeStep steps[2] = {step(TAVELU_STEP_LAYER, 0), adjustment};
  // Filled with a marker, so a pixel the renderer did not write cannot pass for a result.
  std::vector<std::uint32_t> out(width, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), width, width, 1, width);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(library().quantization->quantization_render(steps, 2, layers, 1, nullptr, 0, nullptr, 0, hsl, hsl_count,
                                                        width, 1, &destination),
            TAVELU_OK);
  return out;
}

TEST(Hsl, PixelsMatchTheReference) {
  const auto cases = lines_of("hsl");
  ASSERT_GE(cases.size(), 100u);
  for (const ReferenceLine* line : cases) {
    const HslAdjustment record{std::strtod(line->fields[0].c_str(), nullptr),
                               std::strtod(line->fields[1].c_str(), nullptr),
                               std::strtod(line->fields[2].c_str(), nullptr)};
    // The two pixels are written in hexadecimal, unlike the three decimal adjustment values before
    // them.
    const auto pixel = static_cast<std::uint32_t>(std::stoul(line->fields[3], nullptr, 16));
    const auto expected = static_cast<std::uint32_t>(std::stoul(line->fields[4], nullptr, 16));
    // A layer fetch turns alpha-0 pixels into transparent black.
    const std::uint32_t fetched = (pixel >> 24) == 0 ? 0u : expected;
    const auto out = adjust_row({pixel}, step(TAVELU_STEP_HSL, 0, 0, 0, 1.0f), &record, 1);
    EXPECT_EQ(out[0], fetched) << std::hex << "pixel " << pixel << " record " << record.hue << " "
                               << record.saturation << " " << record.lightness;
  }
}

TEST(Quantization, PosterizeTablesMatchTheReference) {
  std::vector<std::uint32_t> ramp;
  // Green runs opposite to red and blue, so swapping it with either would show. For v = 1 the
  // pixel is 0xFF01FE01.
  for (std::uint32_t v = 0; v < 256; ++v) ramp.push_back(0xFF000000u | v << 16 | (255 - v) << 8 | v);
  for (const ReferenceLine* line : lines_of("posterize")) {
    const auto levels = static_cast<std::uint32_t>(std::stoul(line->fields[0]));
    const auto out = adjust_row(ramp, step(TAVELU_STEP_POSTERIZE, 0, 0, levels, 1.0f));
    for (std::uint32_t v = 0; v < 256; ++v) {
      const auto t = [&](std::uint32_t index) { return static_cast<std::uint32_t>(line->values[index]); };
      // The same table applies to the three channels, and green is looked up at 255 - v because
      // that is what the ramp holds.
      ASSERT_EQ(out[v], 0xFF000000u | t(v) << 16 | t(255 - v) << 8 | t(v)) << levels << " levels at " << v;
    }
  }
}

TEST(Quantization, ThresholdSplitsOnTheWeightedSum) {
  // 54R + 183G + 19B against 256 x level.
  const std::vector<std::uint32_t> pixels{0xFF000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x80010000u, 0xFF0000FFu};
  // At level 0 even black turns white, as its sum of 0 is not below 0: reaching the level is
  // enough. The fourth pixel keeps its alpha of 0x80. The weights add up to 256, so a grey of
  // value g sums to exactly 256 x g.
  EXPECT_EQ(adjust_row(pixels, step(TAVELU_STEP_THRESHOLD, 0, 0, 0, 1.0f)),
            (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu}));
  // Level 255: white sums to 65280 exactly and stays white; 0xFFFFFE sums to 65261.
  EXPECT_EQ(adjust_row(pixels, step(TAVELU_STEP_THRESHOLD, 0, 0, 255, 1.0f)),
            (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0x80000000u, 0xFF000000u}));
  // Level 19: blue 255 sums to 4845 = 19 x 255 < 4864.
  EXPECT_EQ(adjust_row({0xFF0000FFu, 0xFF000100u}, step(TAVELU_STEP_THRESHOLD, 0, 0, 19, 1.0f)),
            (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u}));
}

TEST(Hsl, NeutralRecordLeavesPixelsBitForBit) {
  // The second pixel has alpha 1 with bright colour: a detour through 8-bit premultiplied colour
  // would lose it. No pixel has alpha 0, since the layer fetch would clear its colour before the
  // adjustment.
  const std::vector<std::uint32_t> pixels{0xFF123456u, 0x01FEDCBAu, 0x80808080u};
  const HslAdjustment neutral{0.0, 0.0, 0.0};
  EXPECT_EQ(adjust_row(pixels, step(TAVELU_STEP_HSL, 0, 0, 0, 1.0f), &neutral, 1), pixels);
}

TEST(Tables, TableStepsReplaceColourAndKeepAlpha) {
  std::uint8_t tables[768];
  // Three tables that are easy to tell apart: the first inverts, the second halves, and the third
  // keeps its input except that 0 becomes 7.
  for (int v = 0; v < 256; ++v) {
    tables[v] = static_cast<std::uint8_t>(255 - v);
    tables[256 + v] = static_cast<std::uint8_t>(v / 2);
    tables[512 + v] = static_cast<std::uint8_t>(v == 0 ? 7 : v);
  }
  const std::vector<std::uint32_t> pixels{0x80102030u, 0xFF000000u};
  const CompositeLayer layers[1] = {layer_of(pixels)};
  std::vector<std::uint32_t> out(2);
  const RasterView destination = view_of(out.data(), 2, 2, 1, 2);
  const CompositeStep single[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_TABLE, 0, 0, 0, 1.0f)};
  // A single-table step sends the three channels through the first table, although three are
  // supplied: 0x10, 0x20 and 0x30 become 0xEF, 0xDF and 0xCF.
  ASSERT_EQ(library().levels->levels_render(single, 2, layers, 1, nullptr, 0, tables, 3, 2, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0x80EFDFCFu, 0xFFFFFFFFu}));
  const CompositeStep channels[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_CHANNEL_TABLES, 0, 0, 0, 1.0f)};
  // Here each channel has its own table, in the order red, green, blue: 0x10 inverts to 0xEF, 0x20
  // halves to 0x10 and 0x30 stays. Black becomes 0xFF0007, which shows the third table's entry for
  // 0.
  ASSERT_EQ(library().curves->curves_render(channels, 2, layers, 1, nullptr, 0, tables, 3, 2, 1, &destination),
            TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0x80EF1030u, 0xFFFF0007u}));
}

}  // namespace
}  // namespace tavelu::compositing::testing
