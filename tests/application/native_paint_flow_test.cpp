// The native paint actions through the executor and the built-in registry
// with the native paint library bound: a fill of the blank canvas and its
// undo, a fill kept inside the selection by the host, a fill that samples
// another layer, and the native step's checks of a fill's reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/session/native_invocation.h"
#include "application/session/plugin_registry_lookups.h"
#include "common/json/json.h"
#include "engine/document/document.h"
#include "engine/edits/layer_creation.h"
#include "layer_digest.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "session_fixture.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::layer_digest;

constexpr std::uint64_t kWidth = 40;
constexpr std::uint64_t kHeight = 30;

// Each test gets a registry loaded from its own folder of built-in libraries and a fresh session
// on a blank canvas. The members refer backwards: lookups_ uses registry_, and session_ points at
// lookups_ and host_. They are destroyed in reverse order, so session_ has to stay last.
class NativePaintFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-native-paint");
    ASSERT_FALSE(folder_.empty());
    const fs::path program = folder_ / "plugins";
    const std::pair<const char*, fs::path> libraries[] = {
        {TAVELU_PAINTING_MODULE, plugins::builtin_painting_library(program)},
        {TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program)},
        {TAVELU_NATIVE_PAINT_MODULE, plugins::builtin_native_paint_library(program)}};
    for (const auto& [built, installed] : libraries) {
      // copy_file does not make folders, and the registry below can load only what already lies in
      // place, so the copies come first.
      fs::create_directories(installed.parent_path());
      fs::copy_file(built, installed);
    }
    plugins::StartupOptions options;
    options.program_plugins = program;
    registry_ = plugins::load_builtin_plugin_registry(options);
    lookups_ = std::make_unique<PluginRegistryLookups>(registry_);
    session_ = make_painting_session(kWidth, kHeight, headless_client, lookups_.get());
    session_.native_host = &host_;
  }
  void TearDown() override { fs::remove_all(folder_); }

  Result<json::Value> execute(const std::string& id, json::Value args) {
    return execute_action(session_, Action{id, std::move(args), {}}, false);
  }
  // at throws for a layer that does not exist, where a plain index would read past the end. The
  // reference is to the session's own pixels, so a later action can change what it shows.
  const std::vector<std::uint32_t>& layer(std::uint64_t index = 0) const {
    return session_.document.layers.rasters.at(index).pixels;
  }

  fs::path folder_;
  plugins::PluginRegistry registry_;
  std::unique_ptr<PluginRegistryLookups> lookups_;
  LibraryNativeHost host_;
  PaintingSession session_;
};

TEST_F(NativePaintFlow, FillingTheBlankCanvasIsOneUndoableStep) {
  ASSERT_NE(std::find(registry_.loaded.begin(), registry_.loaded.end(), "native_paint"), registry_.loaded.end());
  const std::string blank = layer_digest(session_);
  auto filled = execute("layer.fill", json::Value{{"x", 5}, {"y", 7}, {"color", "#3366CC"}});
  ASSERT_TRUE(filled.ok()) << testing::error_of(filled).message;
  EXPECT_EQ(filled.value()["result"], (json::Value{{"height", kHeight}, {"width", kWidth}}));
  // A blank canvas has no edge to stop the fill, so the seed at 5, 7 reaches the 40 x 30 = 1,200
  // pixels. The colour gets full alpha in front: #3366CC becomes 0xFF3366CC.
  EXPECT_EQ(layer(), std::vector<std::uint32_t>(kWidth * kHeight, 0xFF3366CC));
  const std::string painted = layer_digest(session_);
  ASSERT_TRUE(execute("history.undo", json::Value::object()).ok());
  // A single undo has to bring back the blank digest, which it could not if the fill had been
  // split into several steps.
  EXPECT_EQ(layer_digest(session_), blank);
  ASSERT_TRUE(execute("history.redo", json::Value::object()).ok());
  EXPECT_EQ(layer_digest(session_), painted);
}

TEST_F(NativePaintFlow, TheSelectionKeepsTheFillInside) {
  std::vector<std::uint8_t> coverage(kWidth * kHeight, 0);
  // A box of columns 4 to 29 and rows 10 to 19, 260 pixels. The seed 12, 12 lies in it.
  for (std::uint64_t y = 10; y < 20; ++y)
    for (std::uint64_t x = 4; x < 30; ++x) coverage[y * kWidth + x] = 255;
  auto selection = engine::encode_selection_wire(kWidth, kHeight, coverage);
  ASSERT_TRUE(selection.ok());
  session_.document.selection.current = selection.value();
  const std::string blank = layer_digest(session_);
  ASSERT_TRUE(execute("layer.fill", json::Value{{"x", 12}, {"y", 12}, {"color", "#FF0000"}}).ok());
  for (std::uint64_t i = 0; i < coverage.size(); ++i)
    ASSERT_EQ(layer()[i], coverage[i] != 0 ? 0xFFFF0000u : 0u) << i % kWidth << "," << i / kWidth;
  // A seed outside the selection paints nothing.
  ASSERT_TRUE(execute("layer.fill", json::Value{{"x", 0}, {"y", 0}, {"color", "#00FF00"}}).ok());
  EXPECT_EQ(layer()[0], 0u);
  ASSERT_TRUE(execute("history.undo", json::Value::object()).ok());
  ASSERT_TRUE(execute("history.undo", json::Value::object()).ok());
  EXPECT_EQ(layer_digest(session_), blank);
}

TEST_F(NativePaintFlow, AFillCanSampleTheLineArtOfAnotherLayer) {
  // Layer 1 (id 2) holds a vertical wall at x = 20; the blank layer 0 is painted.
  std::vector<std::uint32_t> art(kWidth * kHeight, 0);
  // The wall runs the full height, leaving no gap through which the fill could get round to column
  // 21.
  for (std::uint64_t y = 0; y < kHeight; ++y) art[y * kWidth + 20] = 0xFF000000;
  ASSERT_TRUE(engine::create_layer_from_copy(session_.document, 0, engine::CopiedPixels{art, nullptr, nullptr}).ok());
  const std::uint64_t art_id = session_.document.layers.records.at(1).id;
  // A new layer becomes the active one. Without this step the art layer would be its own
  // reference, and the fill would be refused.
  session_.document.layers.active = 0;
  auto filled = execute("layer.fill", json::Value{{"x", 2}, {"y", 2}, {"color", "#FF0000"}, {"sample_layer_id", art_id}});
  ASSERT_TRUE(filled.ok()) << testing::error_of(filled).message;
  // The painted layer has no wall of its own, so a stop after column 19 can only come from the
  // sampled one. The wall's own column stays unpainted as well.
  EXPECT_EQ(layer()[2], 0xFFFF0000u);
  EXPECT_EQ(layer()[19], 0xFFFF0000u);
  EXPECT_EQ(layer()[20], 0u);
  EXPECT_EQ(layer()[21], 0u);
  EXPECT_EQ(layer(1), art);
}

TEST_F(NativePaintFlow, TheNativeStepChecksAFillsReference) {
  std::vector<std::uint32_t> art(kWidth * kHeight, 0);
  ASSERT_TRUE(engine::create_layer_from_copy(session_.document, 0, engine::CopiedPixels{art, nullptr, nullptr}).ok());
  // The copy was inserted above layer 0 and made active, so record 1 is the fill's target and
  // record 0 a reference that would be valid.
  const std::uint64_t active_id = session_.document.layers.records.at(1).id;
  const std::uint64_t other_id = session_.document.layers.records.at(0).id;
  struct Case {
    json::Value extra;
    const char* code;
    const char* message;
  };
  // The first case joins a valid reference with sample_merged, so only the combination is at
  // fault. 99 is in range but names no layer; 0 is already outside the range the schema allows, so
  // its message names the argument.
  const std::vector<Case> cases = {
      {json::Value{{"sample_layer_id", other_id}, {"sample_merged", true}}, "invalid_arguments",
       "Choose either Sample Merged or a line art layer."},
      {json::Value{{"sample_layer_id", 99}}, "reference_missing",
       "The line art layer no longer exists. Choose another reference."},
      {json::Value{{"sample_layer_id", active_id}}, "reference_is_target",
       "Choose a different layer to paint below the line art."},
      {json::Value{{"sample_layer_id", 0}}, "invalid_arguments", "args.sample_layer_id is out of range"},
  };
  const std::string before = layer_digest(session_);
  for (const Case& c : cases) {
    json::Value args{{"x", 1}, {"y", 1}, {"color", "#FF0000"}};
    args.update(c.extra);
    const auto refused = execute("layer.fill", args);
    ASSERT_FALSE(refused.ok()) << c.extra.dump();
    EXPECT_EQ(testing::error_of(refused).code, c.code) << c.extra.dump();
    // A failed step's message goes on with the count of steps completed.
    EXPECT_TRUE(testing::error_of(refused).message.starts_with(c.message)) << testing::error_of(refused).message;
  }
  session_.document.layers.records.at(1).alpha_locked = true;
  // Layer 1 is blank, so any paint on it would have to raise alpha, which the lock forbids.
  const auto behind = execute("layer.fill", json::Value{{"x", 1}, {"y", 1}, {"color", "#FF0000"}, {"behind", true}});
  EXPECT_EQ(testing::error_of(behind).code, "alpha_locked");
  EXPECT_EQ(layer_digest(session_), before);
}

// A macro's native steps are checked against their input schemas before the
// first one runs.
TEST_F(NativePaintFlow, AMacroWithABadLaterNativeStepRunsNothing) {
  plugins::ActionDefinition macro;
  macro.id = "test.fill_then_threshold";
  // The fill is valid by itself and would leave the layer red; only the 128.5 in the second step,
  // which is not an integer, is at fault.
  macro.steps = {Action{"layer.fill_color", json::Value{{"color", "#FF0000"}}, {}},
                 Action{"layer.threshold", json::Value{{"level", 128.5}}, {}}};
  registry_.actions[macro.id] = macro;
  const std::string blank = layer_digest(session_);
  const auto refused = execute(macro.id, json::Value::object());
  EXPECT_EQ(testing::error_of(refused).code, "invalid_arguments");
  EXPECT_EQ(layer_digest(session_), blank);
  // The same macro with just the level changed now runs, so nothing else in it caused the refusal.
  registry_.actions[macro.id].steps[1].args = json::Value{{"level", 128}};
  ASSERT_TRUE(execute(macro.id, json::Value::object()).ok());
  EXPECT_EQ(layer()[0], 0xFF000000u);  // red's weighted sum 13,770 is below 128 x 256
}

TEST_F(NativePaintFlow, ColourAdjustmentsAnswerTheirOutputSchema) {
  ASSERT_TRUE(execute("layer.fill_color", json::Value{{"color", "#FF0000"}}).ok());
  auto gray = execute("layer.grayscale", json::Value::object());
  ASSERT_TRUE(gray.ok()) << testing::error_of(gray).message;
  EXPECT_EQ(gray.value()["result"]["width"], kWidth);
  // 0x36 is 54: the weighted sum 54 x 255 = 13,770 over 256 gives 53.8, which rounds to 54.
  EXPECT_EQ(layer()[0], 0xFF363636u);
  auto stats = execute("native.stats", json::Value::object());
  ASSERT_TRUE(stats.ok());
  // The fill, the grayscale and this call itself.
  EXPECT_EQ(stats.value()["result"]["calls"], 3);
  EXPECT_EQ(testing::error_of(execute("layer.threshold", json::Value{{"level", 128.5}})).code, "invalid_arguments");
}

// Numbers as a pipe line or a script writes them: what the schema accepts as
// an integer reaches the plugin as that integer, whatever its spelling (-0
// and 1e-400 are 0), and does what the plain integer does; a value the
// plugin could not take is refused by the schema first.
TEST_F(NativePaintFlow, IntegersTheSchemaAcceptsReachThePluginAsIntegers) {
  std::vector<std::uint32_t>& plane = session_.document.layers.rasters[0].pixels;
  // Opaque pixels in varied colours, so that moving or reducing them shows in the digest. Every
  // seventh shares one colour, among them the seed of the fill at 7, 0. Pixel 1 gives
  // 2,654,435,761 >> 8 = 0x9E3779 and so 0xFF9E3779.
  for (std::size_t i = 0; i < plane.size(); ++i)
    plane[i] = i % 7 == 0 ? 0xFF102030u : 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  const std::string before = layer_digest(session_);
  struct Case {
    const char* action;
    const char* spelled;
    const char* plain;
    // False for the move by 0, 0, which runs and can be undone but leaves the pixels alone.
    bool changes;
  };
  const Case cases[] = {
      {"layer.translate", R"({"dx":-0,"dy":1e-400})", R"({"dx":0,"dy":0})", false},
      {"layer.translate", R"({"dx":3.0,"dy":-2e0})", R"({"dx":3,"dy":-2})", true},
      {"layer.fill", R"({"x":7.0,"y":0e5,"color":"#3366CC","tolerance":250.0,"expand":-1.0,"feather":2e0})",
       R"({"x":7,"y":0,"color":"#3366CC","tolerance":250,"expand":-1,"feather":2})", true},
      {"layer.posterize", R"({"levels":3.0})", R"({"levels":3})", true},
      {"native.invert_region", R"({"x":2.0,"y":1e0,"width":30.0,"height":2e1})",
       R"({"x":2,"y":1,"width":30,"height":20})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.spelled);
    std::string digests[2];
    for (int form = 0; form < 2; ++form) {
      // The arguments are parsed from text, since a value built in code would lose the spelling
      // that is being tested.
      auto args = json::parse(form == 0 ? c.spelled : c.plain);
      ASSERT_TRUE(args.ok());
      const auto done = execute(c.action, std::move(args).value());
      ASSERT_TRUE(done.ok()) << testing::error_of(done).code << ": " << testing::error_of(done).message;
      digests[form] = layer_digest(session_);
      ASSERT_TRUE(execute("history.undo", json::Value::object()).ok());
      ASSERT_EQ(layer_digest(session_), before);
    }
    EXPECT_EQ(digests[0], digests[1]);
    // Equal digests would also come from two actions that did nothing, so the change itself is
    // checked.
    EXPECT_EQ(digests[0] != before, c.changes);
  }
  // 4,294,967,296 is 2 to the power 32, one more than 32 unsigned bits hold. It is written as a
  // plain integer, so the range and not the spelling is refused.
  auto beyond = json::parse(R"({"x":4294967296,"y":0,"width":1,"height":1})");
  ASSERT_TRUE(beyond.ok());
  EXPECT_EQ(testing::error_of(execute("native.invert_region", std::move(beyond).value())),
            (ActionError{"invalid_arguments", "args.x is out of range"}));
  EXPECT_EQ(layer_digest(session_), before);
}

}  // namespace
}  // namespace tavelu::application
