// The application descriptor and the context resources, read through the
// executor as an automated caller reads them; the selected layers that the
// document resources report, over the registry the program ships.

#include "application/describe/app_descriptor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "application/describe/context_resources.h"
#include "application/describe/state_resources.h"
#include "automation_fixture.h"
#include "builtin_session.h"

namespace tavelu::application::testing {
namespace {

// The order matters: the descriptor lists the built-in resources in this order, and a test below
// reaches document.active by its index 2.
const std::vector<std::string> builtin_resources = {
    "document.workflow", "document.nodes", "document.active", "workspace.documents",
    "painting.tool",     "input.pointer",  "plugins.registry", "workspace.ui",
};

// Builds a small plugin state from an id and the action whose result becomes its value. The
// default schema asks for no more than an object, so a test passes its own schema when it wants
// the output check to fail.
plugins::StateDefinition state(std::string id, std::string action, json::Value schema = json::Value{{"type", "object"}}) {
  plugins::StateDefinition definition;
  definition.id = std::move(id);
  definition.title = "T";
  definition.action = std::move(action);
  definition.output_schema = std::move(schema);
  return definition;
}

TEST(AppDescriptor, VersionLimitsRulesAndEntryPoints) {
  AutomationFixture fixture;
  const auto described = fixture.run("app.describe");
  ASSERT_TRUE(described.ok()) << described.error().message;
  const json::Value& d = (*described)["result"];
  EXPECT_EQ(d["version"], "0.21.0");
  EXPECT_EQ(d["pipeline_version"], 1);
  EXPECT_EQ(d["runtime"], "headless");
  EXPECT_EQ(d["revision"], 0);
  EXPECT_EQ(d["document_model"], "single_document_session");
  // Whole objects are compared here and below, so an entry that is added, removed or renamed fails
  // the test just as a changed number does.
  EXPECT_EQ(d["limits"], parse_json(R"({"steps": 128, "nested_calls": 16, "action_budget": 1024, "events": 512})"));
  EXPECT_EQ(d["execution"], parse_json(R"({"order": "sequential", "transactional": false, "atomic_option": true,
      "atomic_scope": "document", "stop_on_error": true, "reference": {"$ref": "step-id#/result/field"},
      "dry_run": "validate_only_no_plugin_execution", "dynamic_arguments": "validated_after_reference_resolution",
      "expected_revision": true})"));
  EXPECT_EQ(d["entrypoints"], parse_json(R"({"discover": "app.describe", "query": "context.read",
      "execute": "pipeline.run", "node_catalog": "node.catalog", "workflow_read": "workflow.read",
      "workflow_edit": "workflow.patch", "workflow_execute": "workflow.run", "events": "events.list",
      "image": "canvas.snapshot", "replay_status": "replay.status", "replay_events": "replay.events",
      "replay_verify": "replay.verify", "replay_image": "replay.snapshot"})"));
  EXPECT_EQ(d["plugin_sdk"]["action_abi"], 1);
  EXPECT_EQ(d["plugin_sdk"]["cross_plugin_calls"], true);
}

TEST(AppDescriptor, ActionsInIdOrderWithCamelCaseKeys) {
  AutomationFixture fixture;
  // The id sorts behind those of the other actions, so back() finds it below. The fields are set
  // through the returned reference before the descriptor is built from the registry.
  plugins::ActionDefinition& native = fixture.registry.add_native("zz.paint", "zz");
  native.document_atomic = true;
  native.pixel_access = plugins::PixelAccess::pixels;
  native.output_schema = json::Value{{"type", "object"}};
  const json::Value d = describe_application(fixture.session);
  std::vector<std::string> ids;
  for (const json::Value& action : d["actions"]) {
    ids.push_back(action["id"]);
    std::set<std::string> keys;
    // Collects the key names and compares the full set, so an action with a missing or a surplus
    // key fails. The outputSchema key must be there even for an action without such a schema,
    // whose value is then null.
    for (const auto& [key, value] : action.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"documentAtomic", "id", "inputSchema", "outputSchema", "owner", "pixelAccess",
                                           "readOnly", "title"}));
  }
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  const json::Value& last = d["actions"].back();
  EXPECT_EQ(last["id"], "zz.paint");
  EXPECT_EQ(last["owner"], "zz");
  EXPECT_EQ(last["documentAtomic"], true);
  EXPECT_EQ(last["readOnly"], false);
  EXPECT_EQ(last["pixelAccess"], "pixels");
  EXPECT_EQ(last["outputSchema"], parse_json(R"({"type": "object"})"));
  EXPECT_EQ(last["inputSchema"], parse_json(R"({"type": "object"})"));
  // canvas.info is the counterpart to zz.paint: read-only, without pixel access, and with null in
  // place of an output schema.
  for (const json::Value& action : d["actions"])
    if (action["id"] == "canvas.info") {
      EXPECT_EQ(action["readOnly"], true);
      EXPECT_EQ(action["pixelAccess"], "none");
      EXPECT_EQ(action["outputSchema"], nullptr);
    }
}

TEST(AppDescriptor, ResourcesAndTheirOwners) {
  AutomationFixture fixture;
  const json::Value plain = describe_application(fixture.session);
  // This check is fatal because the loop indexes the array by the expected count.
  ASSERT_EQ(plain["resources"].size(), builtin_resources.size());
  for (std::size_t i = 0; i < builtin_resources.size(); ++i) {
    const json::Value& resource = plain["resources"][i];
    EXPECT_EQ(resource["id"], builtin_resources[i]);
    EXPECT_EQ(resource["owner"], "core");
    EXPECT_EQ(resource["uri"], "tavelu://state/" + builtin_resources[i]);
    EXPECT_EQ(resource["outputSchema"]["type"], "object");
  }
  const json::Value& active = plain["resources"][2];
  EXPECT_EQ(active["title"], "Active canvas, layers, source file and save location");
  // The schema leaves name out of the required fields; a document with neither path reports null
  // there.
  const json::Value& required = active["outputSchema"]["required"];
  EXPECT_EQ(std::find(required.begin(), required.end(), "name"), required.end());

  // An owner is a loaded plugin id followed by a dot at the start of the state's id. Both ink and
  // ink.extra fit ink.extra.level, and the more specific ink.extra wins; ink.tone falls to ink;
  // painter.mood fits none and gets null.
  fixture.registry.loaded_ids = {"core", "ink", "ink.extra", "paint"};
  fixture.registry.states["ink.extra.level"] = state("ink.extra.level", "canvas.info");
  fixture.registry.states["ink.tone"] = state("ink.tone", "canvas.info");
  fixture.registry.states["painter.mood"] = state("painter.mood", "canvas.info");
  const json::Value with_states = describe_application(fixture.session);
  ASSERT_EQ(with_states["resources"].size(), builtin_resources.size() + 3);
  // Plugin states come after the built-in ones, so index 0 here is element 8 of the list. The
  // lambda returns a copy of the entry.
  const auto resource = [&](std::size_t i) { return with_states["resources"][builtin_resources.size() + i]; };
  EXPECT_EQ(resource(0)["id"], "ink.extra.level");
  EXPECT_EQ(resource(0)["owner"], "ink.extra");
  EXPECT_EQ(resource(0)["action"], "canvas.info");
  EXPECT_EQ(resource(0)["uri"], "tavelu://state/ink.extra.level");
  EXPECT_EQ(resource(1)["owner"], "ink");
  // "paint" is a prefix of the letters, not followed by a dot.
  EXPECT_EQ(resource(2)["owner"], nullptr);
}

TEST(ContextResources, TheBuiltInResourcesAndTheirEntries) {
  AutomationFixture fixture;
  // Called without a list, context.read returns the built-in resources; an empty list, tried in
  // the next test, returns none.
  const auto all = fixture.run("context.read");
  ASSERT_TRUE(all.ok()) << all.error().message;
  const json::Value& read = (*all)["result"];
  EXPECT_EQ(read["revision"], 0);
  ASSERT_EQ(read["resources"].size(), 8u);
  for (const std::string& id : builtin_resources) EXPECT_TRUE(read["resources"].contains(id)) << id;
  // Through actions the test registry lacks, so these two fail alone.
  EXPECT_EQ(read["resources"]["document.nodes"]["error"]["code"], "unknown_action");
  // A failure stays inside its own entry: document.nodes reports an error while the call as a
  // whole succeeds and document.workflow beside it validates with an empty order.
  EXPECT_EQ(read["resources"]["document.workflow"]["ok"], true);
  EXPECT_EQ(read["resources"]["document.workflow"]["value"]["validation"], parse_json(R"({"ok": true, "order": []})"));

  const json::Value& active = read["resources"]["document.active"]["value"];
  EXPECT_EQ(active["id"], "active");
  EXPECT_EQ(active["name"], nullptr);
  EXPECT_EQ(active["source_path"], nullptr);
  EXPECT_EQ(active["save_path"], nullptr);
  EXPECT_EQ(active["width"], 64);
  EXPECT_EQ(active["active_layer"], fixture.session.document.layers.records[0].id);
  EXPECT_EQ(active["snapshot_action"], "canvas.snapshot");
  const json::Value& documents = read["resources"]["workspace.documents"]["value"];
  EXPECT_EQ(documents["multiple_documents"], false);
  EXPECT_EQ(documents["active"], "active");
  ASSERT_EQ(documents["documents"].size(), 1u);
  // The document list repeats the entry of document.active, and comparing the two whole keeps them
  // from drifting apart.
  EXPECT_EQ(documents["documents"][0], active);
  const json::Value& pointer = read["resources"]["input.pointer"]["value"];
  EXPECT_EQ(pointer["last"], nullptr);
  EXPECT_EQ(pointer["windows_ink_supported"], true);
  EXPECT_EQ(pointer["device_enumeration"], false);
  const json::Value& tool = read["resources"]["painting.tool"]["value"];
  EXPECT_EQ(tool["selected"], "brush");
  EXPECT_EQ(tool["kind"], "brush");
  EXPECT_EQ(tool["capabilities"].size(), 9u);
  EXPECT_EQ(read["resources"]["workspace.ui"]["value"]["runtime"], "headless");

  // A saved document is named after its save path, else its source.
  fixture.session.source_file_path = "/pictures/in.png";
  EXPECT_EQ(document_active_value(fixture.session)["name"], "in.png");
  fixture.session.file_path = "/projects/out.tvl";
  const json::Value named = document_active_value(fixture.session);
  EXPECT_EQ(named["name"], "out.tvl");
  EXPECT_EQ(named["save_path"], "/projects/out.tvl");
  EXPECT_EQ(named["source_path"], "/pictures/in.png");
}

TEST(ContextResources, ChosenResourcesEachReadOnTheirOwn) {
  AutomationFixture fixture;
  // The requested ids cover a success, an unregistered id, an output that fails its schema and an
  // action that would write. The result of canvas.info has no field called absent, which is what
  // makes wrong.shape fail.
  fixture.registry.states["ok.state"] = state("ok.state", "canvas.info");
  fixture.registry.states["wrong.shape"] =
      state("wrong.shape", "canvas.info", parse_json(R"({"type": "object", "required": ["absent"]})"));
  fixture.registry.states["writes.state"] = state("writes.state", "view.set");
  // The zoom of 5 differs from the 1 the view starts with, so running view.set would show in the
  // checks below.
  fixture.registry.states["writes.state"].args = json::Value{{"zoom", 5}};
  const std::string before = session_digest(fixture.session);
  // ok.state is asked for twice. The answer is keyed by id, so five requested entries give four
  // results.
  const auto read = fixture.run(
      "context.read", parse_json(R"({"resources": ["ok.state", "nothing.here", "wrong.shape", "writes.state",
                                                    "ok.state"]})"));
  ASSERT_TRUE(read.ok()) << read.error().message;
  const json::Value& resources = (*read)["result"]["resources"];
  ASSERT_EQ(resources.size(), 4u);
  EXPECT_EQ(resources["ok.state"]["ok"], true);
  EXPECT_EQ(resources["nothing.here"],
            parse_json(R"({"ok": false, "error": {"code": "unknown_resource", "message": "nothing.here"}})"));
  EXPECT_EQ(resources["wrong.shape"]["error"]["code"], "invalid_state_output");
  // The output is checked in the words used for arguments, so the message speaks of args although
  // it is the action's result that lacks the field.
  EXPECT_EQ(resources["wrong.shape"]["error"]["message"], "invalid_arguments: args is missing absent");
  EXPECT_EQ(resources["writes.state"]["error"],
            parse_json(R"({"code": "read_only", "message": "Read-only queries cannot execute mutations"})"));
  EXPECT_EQ(fixture.session.view.zoom, 1.0f);
  EXPECT_EQ(session_digest(fixture.session), before);

  const auto none = fixture.run("context.read", parse_json(R"({"resources": []})"));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ((*none)["result"], parse_json(R"({"revision": 0, "resources": {}})"));

  json::Value many = json::Value::array();
  // The same id is repeated 129 times, and the list is still refused: its length counts entries
  // and not distinct ids.
  for (int i = 0; i < 129; ++i) many.push_back("x");
  const auto too_many = fixture.run("context.read", json::Value{{"resources", many}});
  EXPECT_EQ(error_of(too_many), (ActionError{"invalid_arguments", "args.resources array length is out of range"}));
  // The reader's own refusal, when no schema stands before it.
  const auto text = read_context_resources(fixture.session, parse_json(R"({"resources": "document.active"})"));
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), (ActionError{"invalid_arguments", "invalid type: string \"document.active\", expected a sequence"}));
}

// The selected layers hold the active layer always: both document
// resources report what the canvas state reports, after each step.
TEST(ContextResources, TheDocumentResourcesGiveTheCanvasStatesSelectedLayers) {
  BuiltinSession built;
  struct Step {
    const char* action;
    const char* args;
    const char* selected;
  };
  // The steps build on one another within one session. layer.add selects the new layer alone,
  // giving 2 and then 3; layer.selection.set selects 1 and 3 together; layer.select narrows the
  // selection to 2. The null action stands for the untouched document.
  const Step steps[] = {
      {nullptr, "{}", "[1]"},
      {"layer.add", "{}", "[2]"},
      {"layer.add", "{}", "[3]"},
      {"layer.selection.set", R"({"layer_ids": [1, 3], "active_layer_id": 1})", "[1, 3]"},
      {"layer.select", R"({"layer_id": 2})", "[2]"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action ? step.action : "new document");
    if (step.action) built.ok(step.action, parse_json(step.args));
    const json::Value expected = parse_json(step.selected);
    // canvas.state is held to the literal first, so the two checks after it tie both resources to
    // the same value.
    EXPECT_EQ(built.ok("canvas.state")["selected_layer_ids"], expected);
    const json::Value read = built.ok(
        "context.read", parse_json(R"({"resources": ["document.active", "workspace.documents"]})"));
    EXPECT_EQ(read["resources"]["document.active"]["value"]["selected_layer_ids"], expected);
    EXPECT_EQ(read["resources"]["workspace.documents"]["value"]["documents"][0]["selected_layer_ids"], expected);
  }
}

}  // namespace
}  // namespace tavelu::application::testing
