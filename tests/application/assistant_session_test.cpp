// The assistant library in a session with real bound libraries: it reads
// the context and paints through a pipeline whose middle step is another
// plugin's action (a stand-in for the native paint library here).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "application/session/native_invocation.h"
#include "application/session/plugin_registry_lookups.h"
#include "automation_fixture.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/discovery.h"
#include "plugins/registry/registry_build.h"
#include "temp_folder.h"

namespace tavelu::application::testing {
namespace {

namespace fs = std::filesystem;

// Creates the parent folder first, since ofstream does not. The stream is a temporary that closes
// at the end of the statement, so the file is complete before package discovery reads it. Binary
// mode keeps the text byte for byte.
void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class AssistantSession : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = make_temp_folder("tavelu-assistant"); }
  void TearDown() override { fs::remove_all(folder_); }

  // The core package and the assistant, with the paint stand-in or without.
  void start(bool with_paint) {
    // With an empty path the joins below would become relative and write into the working
    // directory.
    ASSERT_FALSE(folder_.empty());
    write(folder_ / "core" / "manifest.json", plugins::find_builtin_manifest("core")->text);
    write(folder_ / "ai_assistant" / "manifest.json", plugins::find_builtin_manifest("ai_assistant")->text);
    fs::copy_file(TAVELU_ASSISTANT_MODULE, plugins::builtin_assistant_library(folder_));
    if (with_paint) {
      // The library entry names a file beside this manifest, so it must match the name used for
      // the copy below. The manifest goes first because write creates the folder and copy_file
      // does not.
      write(folder_ / "native_paint" / "manifest.json",
            R"({"api_version":1,"id":"native_paint","name":"Paint","requires":["core"],"library":"checkerboard.so"})");
      fs::copy_file(TAVELU_CHECKERBOARD_FIXTURE, folder_ / "native_paint" / "checkerboard.so");
    }
    auto packages = plugins::discover_plugin_packages(folder_);
    ASSERT_TRUE(packages.ok());
    registry_ = plugins::build_plugin_registry(std::move(packages).value(), folder_, {}, nullptr);
    // Built once the registry is filled, and kept in the fixture because the session receives only
    // a raw pointer to it.
    lookups_ = std::make_unique<PluginRegistryLookups>(registry_);
    session_ = make_painting_session(24, 16, headless_client, lookups_.get());
    // Set after the assignment above, which replaces the whole session and would discard an
    // earlier pointer.
    session_.native_host = &host_;
  }

  Result<json::Value> run(std::string id, json::Value args = json::Value::object()) {
    return execute_action(session_, Action{std::move(id), std::move(args), std::nullopt}, false);
  }

  // Members are destroyed in reverse order, so the session goes before the host and the lookups it
  // points to, and those go before the registry. Keep this order when adding members.
  fs::path folder_;
  plugins::PluginRegistry registry_;
  std::unique_ptr<PluginRegistryLookups> lookups_;
  LibraryNativeHost host_;
  PaintingSession session_;
};

TEST_F(AssistantSession, TheCheckerboardPaintsThroughAPipeline) {
  start(true);
  ASSERT_EQ(registry_.loaded.size(), 3u);
  const std::uint64_t revision = session_.revision;
  const auto painted = run("assistant.checkerboard", json::Value{{"cell", 4}});
  ASSERT_TRUE(painted.ok()) << painted.error().code << ": " << painted.error().message;
  const json::Value& report = (*painted)["result"];
  EXPECT_EQ(report["ok"], true);
  EXPECT_EQ(report["completed"], json::Value::array({"before", "paint", "after"}));
  EXPECT_EQ(report["transactional"], true);
  EXPECT_EQ(report["results"]["paint"]["result"], parse_json(R"({"painted": true})"));
  // The steps before and after the painting read the context. The first one finds a resource of
  // the paint package there, and the last one reports the width of the session's canvas.
  EXPECT_EQ(report["results"]["before"]["result"]["resources"]["native_paint.stats"]["ok"], true);
  EXPECT_EQ(report["results"]["after"]["result"]["width"], 24);
  // The group's changes count as one.
  EXPECT_EQ(session_.revision, revision + 1);
  const auto& pixels = session_.document.layers.rasters.at(0).pixels;
  // Integer division gives the cell of a pixel, and cells with an odd sum are opaque black. Pixel
  // (4, 0) is in cell (1, 0), sum 1, so black; (4, 4) is in cell (1, 1), sum 2, so white.
  for (std::uint32_t y = 0; y < 16; ++y)
    for (std::uint32_t x = 0; x < 24; ++x)
      ASSERT_EQ(pixels[y * 24 + x], ((x / 4 + y / 4) % 2 == 1) ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
  // One undo takes the whole checkerboard away.
  ASSERT_TRUE(run("history.undo").ok());
  for (std::uint32_t pixel : session_.document.layers.rasters.at(0).pixels) ASSERT_EQ(pixel, 0u);
}

TEST_F(AssistantSession, AHostErrorBecomesTheAssistantsReply) {
  // Without the paint package nothing provides native.checkerboard, so the pipeline stops at zero
  // completed steps.
  start(false);
  const std::string before = session_digest(session_);
  const auto refused = run("assistant.checkerboard");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "native_error");
  // The text contains a closing parenthesis followed by a quote, which would end a plain raw
  // string, hence the x delimiter.
  const std::string host_reply =
      R"x({"error":{"code":"unknown_action","message":"native.checkerboard (0 steps completed; sequential actions do not roll back previous steps)"}})x";
  // The host's reply is JSON carried as a string inside the assistant's own JSON error.
  // Serialising it here produces the escaped inner quotes that the message must contain.
  const std::string reply = json::to_text(json::Value{{"error", host_reply}}).value();
  EXPECT_EQ(refused.error().message, failed_first(reply));
  EXPECT_EQ(session_digest(session_), before);
}

TEST_F(AssistantSession, TheContextAndItsState) {
  start(true);
  const auto context = run("assistant.context");
  ASSERT_TRUE(context.ok()) << context.error().message;
  const json::Value& read = (*context)["result"];
  EXPECT_EQ(read["revision"], session_.revision);
  std::vector<std::string> ids;
  for (const auto& [id, entry] : read["resources"].items()) {
    ids.push_back(id);
    EXPECT_EQ(entry["ok"], true) << id;
  }
  // The paint package's resource stands among the others, so an installed plugin adds to what the
  // assistant reads.
  EXPECT_EQ(ids, (std::vector<std::string>{"document.active", "input.pointer", "native_paint.stats", "painting.tool",
                                           "workspace.documents"}));
  // The assistant also publishes a resource of its own. It is absent from the list above and has
  // to be asked for by name.
  const auto state = run("context.read", parse_json(R"({"resources": ["ai_assistant.context"]})"));
  ASSERT_TRUE(state.ok());
  EXPECT_EQ((*state)["result"]["resources"]["ai_assistant.context"]["ok"], true);
}

}  // namespace
}  // namespace tavelu::application::testing
