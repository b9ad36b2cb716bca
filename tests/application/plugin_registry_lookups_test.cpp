// The session reading a plugin registry built from packages: definitions,
// tools, native bindings and owners come from the registry's tables.

#include "application/session/plugin_registry_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/native_backend.h"
#include "plugins/plugin_library.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;

// Sets just the id and the operation; the remaining fields keep their defaults, so there is no
// native name and the action counts as built in.
plugins::ActionDefinition builtin(const std::string& id, Operation operation) {
  plugins::ActionDefinition definition;
  definition.id = id;
  definition.operation = operation;
  return definition;
}

TEST(PluginRegistryLookups, ActionsToolsAndBindings) {
  plugins::PluginRegistry registry;
  registry.actions["canvas.info"] = builtin("canvas.info", Operation::document_info);
  registry.actions["tool.select"] = builtin("tool.select", Operation::select_tool);
  // Owners live in a table of their own. The two paint actions get no entry there, which the visit
  // at the end reports as an absent owner.
  registry.action_owners["canvas.info"] = "core";
  registry.action_owners["tool.select"] = "toolbox";
  plugins::ActionDefinition fill;
  fill.id = "paint.fill";
  fill.native = "fill";
  registry.actions["paint.fill"] = fill;
  // The binding names the library paint, but registry.libraries stays empty, so the lookup finds
  // the binding and then fails on the library.
  registry.native_actions["paint.fill"] = plugins::NativeActionHandler{"paint", "fill"};
  // The copy keeps the native name fill but gets no entry in native_actions, so it fails one stage
  // earlier than paint.fill.
  plugins::ActionDefinition orphan = fill;
  orphan.id = "paint.orphan";
  registry.actions["paint.orphan"] = orphan;
  plugins::ToolDefinition eraser;
  eraser.id = "eraser";
  eraser.kind = plugins::ToolKind::eraser;
  registry.tools["eraser"] = eraser;

  const PluginRegistryLookups lookups(registry);
  testing::TestNativeHost host;
  // The session is given a pointer to the lookups, which in turn read the registry, so both are
  // declared before it and outlive it.
  PaintingSession session = make_painting_session(16, 16, headless_client, &lookups);
  session.native_host = &host;
  const auto run = [&](std::string id, json::Value args = json::Value::object()) {
    return execute_action(session, Action{std::move(id), std::move(args), {}}, false);
  };

  EXPECT_TRUE(run("canvas.info").ok());
  ASSERT_TRUE(run("tool.select", json::Value{{"tool", "eraser"}}).ok());
  // The registry stores the plugin side's tool kind; selecting the tool has to set the matching
  // engine kind on the session.
  EXPECT_EQ(session.tool_kind, engine::ToolKind::eraser);
  EXPECT_EQ(error_of(run("tool.select", json::Value{{"tool", "brush"}})),
            (ActionError{"unknown_tool", failed_first("brush")}));
  EXPECT_EQ(error_of(run("paint.fill")), (ActionError{"native_missing", failed_first("Library is not loaded")}));
  EXPECT_EQ(error_of(run("paint.orphan")),
            (ActionError{"native_missing", failed_first("Native action is not bound to a library")}));
  EXPECT_EQ(lookups.find_compositing_plugin(), nullptr);

  std::vector<std::string> visited;
  lookups.visit_actions([&](const plugins::ActionDefinition& definition, std::optional<std::string_view> owner) {
    visited.push_back(definition.id + "=" + std::string(owner.value_or("-")));
  });
  // The visit goes by id and not by the order of registration: tool.select was added second and
  // comes last.
  EXPECT_EQ(visited, (std::vector<std::string>{"canvas.info=core", "paint.fill=-", "paint.orphan=-",
                                               "tool.select=toolbox"}));
}

// The document of a session, and of every new document, renders through the
// registry's compositing plugin; without one it has no compositor.
TEST(PluginRegistryLookups, DocumentsRenderThroughTheCompositingPlugin) {
  plugins::PluginRegistry registry;
  registry.actions["canvas.new"] = builtin("canvas.new", Operation::new_);
  const PluginRegistryLookups lookups(registry);
  // The registry has no libraries yet, so a session can be made without a compositor; both
  // pointers are null and no error is raised.
  PaintingSession bare = make_painting_session(16, 16, headless_client, &lookups);
  EXPECT_EQ(bare.compositor, nullptr);
  EXPECT_EQ(bare.document.compositing.backend, nullptr);

  auto compositing = plugins::bind_plugin_library(TAVELU_COMPOSITING_MODULE, "compositing");
  ASSERT_TRUE(compositing.ok()) << compositing.error();
  // The library is added after the lookups were built. The next session still finds it, so the
  // lookups read the registry as it is now and hold no snapshot.
  registry.libraries["compositing"] = *compositing;
  PaintingSession session = make_painting_session(16, 16, headless_client, &lookups);
  ASSERT_NE(session.compositor, nullptr);
  ASSERT_NE(session.document.compositing.backend, nullptr);
  EXPECT_TRUE(session.document.compositing.backend->has_mask_coverage());

  // canvas.new puts a new document into the session, and that document needs its backend attached
  // again. The width of 8 instead of 16 confirms that the new document is the one being checked.
  auto created = execute_action(session, Action{"canvas.new", json::Value{{"width", 8}, {"height", 8}}, {}}, false);
  ASSERT_TRUE(created.ok()) << created.error().message;
  ASSERT_NE(session.document.compositing.backend, nullptr);
  EXPECT_EQ(session.document.width, 8u);
}

}  // namespace
}  // namespace tavelu::application
