// The brush actions on the built-in registry with the painting library bound:
// the real tip source and stroke preview, and the built-in brush presets the
// painting manifest declares.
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

}  // namespace
}  // namespace tavelu::application
