// A script's road through the built-in registry: the 14 built-in manifests
// with the built-in libraries bound, a new document, the brush, a stroke of
// 50 samples through the painting library's tools, the state, undo and redo.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/session/plugin_registry_lookups.h"
#include "layer_digest.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "session_fixture.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::layer_digest;

// Each test gets its own installation: SetUp copies the three built libraries to the paths the
// plugin code asks for, loads the registry from that folder, and TearDown deletes it. Nothing
// carries over from one test to the next.
class BuiltinRegistryFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-builtin");
    ASSERT_FALSE(folder_.empty());
    // The program's own plugin folder, as an installation lays it out.
    const fs::path program = folder_ / "plugins";
    // The folders have to exist before the copies, since copy_file creates no parent directories.
    // Creating one that already exists is no error, so the libraries may share a parent.
    fs::create_directories(plugins::builtin_painting_library(program).parent_path());
    fs::create_directories(plugins::builtin_compositing_library(program).parent_path());
    fs::create_directories(plugins::builtin_native_paint_library(program).parent_path());
    fs::copy_file(TAVELU_PAINTING_MODULE, plugins::builtin_painting_library(program));
    fs::copy_file(TAVELU_COMPOSITING_MODULE, plugins::builtin_compositing_library(program));
    fs::copy_file(TAVELU_NATIVE_PAINT_MODULE, plugins::builtin_native_paint_library(program));
    plugins::StartupOptions options;
    options.program_plugins = program;
    // Loading comes last: the libraries must already lie under the program folder that the options
    // name.
    registry_ = plugins::load_builtin_plugin_registry(options);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  plugins::PluginRegistry registry_;
};

TEST_F(BuiltinRegistryFlow, NewBrushStrokeStateUndoRedo) {
  ASSERT_EQ(registry_.loaded.size(), 14u);
  // Declared before the session, which receives its address, so that it is destroyed after the
  // session.
  const PluginRegistryLookups lookups(registry_);
  PaintingSession session = make_painting_session(1200, 900, headless_client, &lookups);
  EXPECT_NE(session.compositor, nullptr);
  // A refused action is recorded as a failure without ending the test, and yields a null value in
  // place of the result.
  const auto run = [&](std::string id, json::Value args = json::Value::object()) {
    auto result = execute_action(session, Action{std::move(id), std::move(args), {}}, false);
    EXPECT_TRUE(result.ok()) << testing::error_of(result).code << ": " << testing::error_of(result).message;
    return result.ok() ? std::move(result).value()["result"] : json::Value();
  };

  EXPECT_EQ(run("canvas.new", json::Value{{"width", 640}, {"height", 480}})["width"], 640);
  EXPECT_EQ(run("tool.select", json::Value{{"tool", "brush"}}), (json::Value{{"selected_tool", "brush"}}));
  EXPECT_EQ(run("brush.set", json::Value{{"color", "#C02040"}, {"radius", 3}})["color"], "#C02040");
  // Taken after the brush is set and before the stroke, so the only difference from the later
  // digest is the paint itself.
  const std::string blank = layer_digest(session);

  json::Value points = json::Value::array();
  // The samples run in a straight line from (100, 300) to (443, 202), well inside the 640 x 480
  // canvas for a radius of 3.
  for (int i = 0; i < 50; ++i) points.push_back(json::Value{{"x", 100 + 7 * i}, {"y", 300 - 2 * i}});
  EXPECT_EQ(run("canvas.stroke", json::Value{{"points", points}}), (json::Value{{"points", 50}}));
  const std::string painted = layer_digest(session);
  EXPECT_NE(painted, blank);

  const json::Value state = run("canvas.state");
  EXPECT_EQ(state["dirty"], true);
  EXPECT_EQ(state["selected_tool"], "brush");
  EXPECT_EQ(state["width"], 640);
  // All 50 samples form one undo entry, and neither the new canvas nor the brush settings before
  // it left one.
  EXPECT_EQ(session.document.history.undo.count, 1u);

  run("history.undo");
  EXPECT_EQ(layer_digest(session), blank);
  run("history.redo");
  EXPECT_EQ(layer_digest(session), painted);

  // The plugin queries answer from the same registry.
  EXPECT_TRUE(run("plugins.list").is_object());
  // Planning to disable "core" has to be refused; the error code shows that the refusal comes from
  // the plan itself.
  EXPECT_EQ(testing::error_of(execute_action(
                session, Action{"plugins.plan", json::Value{{"id", "core"}, {"enabled", false}}, {}}, false))
                .code,
            "plugin_plan");
}

}  // namespace
}  // namespace tavelu::application
