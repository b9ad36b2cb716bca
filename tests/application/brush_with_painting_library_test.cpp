// The brush actions on the built-in registry with the painting library bound:
// the real tip source and stroke preview, the built-in brush presets the
// painting manifest declares, and strokes in stroke opacity mode, whose dabs
// read the pixels from before the contact through the origin leases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "application/session/plugin_registry_lookups.h"
#include "common/base64.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "session_fixture.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;

class BrushWithPaintingLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-brush-library");
    ASSERT_FALSE(folder_.empty());
    const fs::path program = folder_ / "plugins";
    fs::create_directories(plugins::builtin_painting_library(program).parent_path());
    fs::create_directories(plugins::builtin_compositing_library(program).parent_path());
    fs::copy_file(TAVELU_PAINTING_MODULE, plugins::builtin_painting_library(program));
    fs::copy_file(TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program));
    plugins::StartupOptions options;
    options.program_plugins = program;
    registry_ = plugins::load_builtin_plugin_registry(options);
    lookups_ = std::make_unique<PluginRegistryLookups>(registry_);
    session_ = make_painting_session(96, 64, headless_client, lookups_.get());
  }
  void TearDown() override { fs::remove_all(folder_); }

  Result<json::Value> run(std::string id, json::Value args = json::Value::object()) {
    auto result = execute_action(session_, Action{std::move(id), std::move(args), {}}, false);
    if (!result.ok()) return result;
    return std::move(result).value()["result"];
  }

  fs::path folder_;
  plugins::PluginRegistry registry_;
  std::unique_ptr<PluginRegistryLookups> lookups_;
  PaintingSession session_;
};

TEST_F(BrushWithPaintingLibrary, CaptureSamplesTheActiveLayer) {
  const engine::Parameters before = session_.parameters;
  auto blank = run("brush.tip.capture");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error().code, "empty_brush_tip");
  EXPECT_EQ(session_.parameters, before);

  ASSERT_TRUE(run("brush.set", {{"radius", 8}, {"hardness", 1}}).ok());
  ASSERT_TRUE(run("canvas.stroke", {{"points", {{{"x", 20}, {"y", 30}}, {{"x", 70}, {"y", 34}}}}}).ok());
  auto captured = run("brush.tip.capture");
  ASSERT_TRUE(captured.ok()) << captured.error().message;
  const std::string tip = (*captured)["tip_bitmap"];
  EXPECT_EQ(tip.size(), 5464u);
  ASSERT_TRUE(session_.parameters.tip_bitmap);
  EXPECT_EQ(session_.parameters.tip_bitmap->encoded, tip);
  EXPECT_EQ(session_.parameters.tip_shape, engine::TipShape::square);
}

TEST_F(BrushWithPaintingLibrary, PreviewsPaintCoverage) {
  auto brush = run("brush.preview");
  ASSERT_TRUE(brush.ok()) << brush.error().message;
  const auto coverage = decode_canonical_base64((*brush)["data"].get<std::string>(), 12288);
  ASSERT_TRUE(coverage);
  EXPECT_EQ(coverage->size(), 9216u);
  EXPECT_TRUE(std::any_of(coverage->begin(), coverage->end(), [](std::uint8_t c) { return c != 0; }));

  auto eraser = run("brush.preview", {{"tool_id", "eraser"}, {"overrides", {{"radius", 3}}}});
  ASSERT_TRUE(eraser.ok()) << eraser.error().message;
  EXPECT_EQ((*eraser)["tool_id"], "eraser");
  EXPECT_EQ((*eraser)["radius"], 2.0f * std::sqrt(3.0f));
}

TEST_F(BrushWithPaintingLibrary, TheBuiltInPresetsAreAvailable) {
  auto query = run("brush.presets.query");
  ASSERT_TRUE(query.ok()) << query.error().message;
  const json::Value& builtin = (*query)["builtin"];
  ASSERT_FALSE(builtin.empty());
  for (const json::Value& entry : builtin) {
    EXPECT_EQ(entry["owner"], "painting") << entry["tool_id"];
    EXPECT_EQ(entry["available"], true) << entry["tool_id"] << entry["reason"];
  }
  // In tool id order.
  EXPECT_TRUE(std::is_sorted(builtin.begin(), builtin.end(),
                             [](const json::Value& a, const json::Value& b) { return a["tool_id"] < b["tool_id"]; }));
}

// Stroke opacity mode blends the brush colour into the pixels from before
// the contact, read through the origin leases tile part by tile part (each
// view's rows its own stride apart). Over an opaque picture whose every
// row and column differ, black at opacity 0.6 leaves each pixel its old
// colour scaled by one factor between 0.4 and 1: a pixel read from another
// place would not scale so. Strokes cross the tile edge at x = 64 and lie
// over each other, so the captured parts of the tiles grow within a contact.
TEST_F(BrushWithPaintingLibrary, StrokeOpacityBlendsIntoThePixelsUnderEachDab) {
  std::vector<std::uint32_t>& plane = session_.document.layers.rasters[0].pixels;
  const auto old_colour = [](std::uint32_t x, std::uint32_t y) {
    const std::uint32_t r = 64 + (x * 3) % 192, g = 64 + (y * 5) % 192, b = 64 + ((x + y) * 2) % 192;
    return 0xFF000000u | r << 16 | g << 8 | b;
  };
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 96; ++x) plane[y * 96 + x] = old_colour(x, y);
  ASSERT_TRUE(run("brush.set", {{"radius", 9},
                                {"hardness", 0.4},
                                {"opacity", 0.6},
                                {"opacity_mode", "stroke"},
                                {"pressure_opacity", false},
                                {"pressure_size", false},
                                {"color", "#000000"}})
                  .ok());
  const json::Value strokes[] = {
      {{"points", {{{"x", 40}, {"y", 6}}, {{"x", 88}, {"y", 30}}, {{"x", 50}, {"y", 58}}}}},
      {{"points", {{{"x", 70}, {"y", 10}}, {{"x", 58}, {"y", 40}}}}},
  };
  for (const json::Value& stroke : strokes) {
    const std::vector<std::uint32_t> before = plane;
    auto painted = run("canvas.stroke", stroke);
    ASSERT_TRUE(painted.ok()) << painted.error().message;
    std::size_t changed = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
      for (std::uint32_t x = 0; x < 96; ++x) {
        const std::uint32_t was = before[y * 96 + x];
        const std::uint32_t now = plane[y * 96 + x];
        if (was == now) continue;
        ++changed;
        ASSERT_EQ(now >> 24, 0xFFu) << x << "," << y;
        // The factor from the largest channel, then every channel by it.
        const double largest = std::max({(was >> 16) & 0xFF, (was >> 8) & 0xFF, was & 0xFF});
        const double largest_now = std::max({(now >> 16) & 0xFF, (now >> 8) & 0xFF, now & 0xFF});
        const double factor = largest_now / largest;
        ASSERT_GE(factor, 0.4 - 0.01) << x << "," << y;
        for (int shift : {16, 8, 0}) {
          const double expected = static_cast<double>((was >> shift) & 0xFF) * factor;
          ASSERT_NEAR(static_cast<double>((now >> shift) & 0xFF), expected, 2.0)
              << x << "," << y << " channel " << shift << std::hex << " was " << was << " now " << now;
        }
      }
    }
    EXPECT_GT(changed, 500u);
  }
}

}  // namespace
}  // namespace tavelu::application
