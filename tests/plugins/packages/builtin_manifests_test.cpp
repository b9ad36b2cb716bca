/*
 * Holds the manifest texts built into the program to names, counts and schemas written out here,
 * so a change to a text must be matched by a change to these expectations. Every test starts from
 * read_all, which parses the texts in their built-in order. One test pairs that result by position
 * with the rows of a table, and another relies on the position of a single package, so the order
 * of the texts is checked along with their content. The others collect actions across packages to
 * check references, schemas and sample arguments.
 */
#include "plugins/packages/builtin_manifests.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/schema_validation.h"
#include "platform/dynamic_library.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/definitions/schema_subset.h"
#include "plugins/packages/manifest_checks.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {
namespace {

// A text that fails to parse is reported and left out, so the result can be shorter than
// builtin_manifests() and the entries after it move up one place. Callers that index by position
// need their own assertion to notice this. The check here is an EXPECT because the fatal ASSERT
// macros return without a value and don't compile in a function that returns one.
std::vector<Manifest> read_all() {
  std::vector<Manifest> manifests;
  for (const BuiltinManifest& entry : builtin_manifests()) {
    auto manifest = parse_manifest(entry.text);
    EXPECT_TRUE(manifest.ok()) << entry.path << ": " << (manifest.ok() ? "" : manifest.error().message());
    if (manifest.ok()) manifests.push_back(std::move(manifest).value());
  }
  return manifests;
}

// The table of the 14 packages: path, id, name, requires, library stem,
// actions by operation and by macro, tools, panels, states, node types.
struct Row {
  const char* path;
  const char* id;
  const char* name;
  // Compared as a whole list, so the order of the names counts too: adjustments must name "layers"
  // before "compositing".
  std::vector<std::string> requires_;
  // The stem only, since the suffix differs by platform and is appended by the test; nullptr means
  // the manifest must name no library at all.
  const char* library;
  std::size_t operations, macros, tools, panels, states, nodes;
};

const std::vector<Row>& rows() {
  // Built on the first call and shared after that. Rows are matched to builtin_manifests() by
  // index, so a new package needs its row at the same place as its text.
  static const std::vector<Row> table = {
      {"adjustments/manifest.json", "adjustments", "Adjustment layers", {"layers", "compositing"}, nullptr, 9, 0, 0, 0, 1, 0},
      {"canvas/manifest.json", "canvas", "Canvas window", {"workbench"}, nullptr, 3, 1, 0, 1, 0, 0},
      {"toolbox/manifest.json", "toolbox", "Tools window", {"workbench", "painting"}, nullptr, 0, 15, 0, 2, 0, 0},
      {"color/manifest.json", "color", "Color window", {"workbench"}, nullptr, 0, 0, 0, 1, 0, 0},
      {"brush/manifest.json", "brush", "Brush window", {"workbench", "painting"}, nullptr, 7, 4, 0, 1, 0, 0},
      {"navigator/manifest.json", "navigator", "Navigator window", {"workbench"}, nullptr, 0, 0, 0, 1, 0, 0},
      {"layers/manifest.json", "layers", "Layers window", {"workbench"}, nullptr, 18, 1, 0, 1, 2, 0},
      {"replay/manifest.json", "replay", "Verified event replay", {"core"}, nullptr, 10, 0, 0, 0, 1, 0},
      {"workflows/manifest.json", "workflows", "Schema-driven plugin nodes", {"core"}, nullptr, 7, 1, 0, 1, 1, 0},
      {"compositing/manifest.json", "compositing", "Node compositing", {"core"}, "tavelu_compositing", 4, 1, 0, 1, 1, 11},
      {"core/manifest.json", "core", "Canvas & document", {}, nullptr, 100, 1, 0, 0, 7, 0},
      {"painting/manifest.json", "painting", "Painting tools", {"core"}, "tavelu_painting_tools", 13, 14, 12, 0, 1, 0},
      {"workbench/manifest.json", "workbench", "Workbench panels", {"core"}, nullptr, 15, 20, 0, 0, 2, 0},
      // Its library declares all its contributions.
      {"native_paint/manifest.json", "native_paint", "Native paint", {"core"}, "tavelu_native_paint", 0, 0, 0, 0, 0, 0},
      {"ai_assistant/manifest.json", "ai_assistant", "AI assistant", {"core"}, "tavelu_ai_assistant", 0, 0, 0, 0, 0, 0},
  };
  return table;
}

TEST(BuiltinManifests, TheTextsDeclareWhatTheTableSays) {
  const auto manifests = read_all();
  // Fatal, because the loop uses one index for the rows, the parsed manifests and the raw entries,
  // and would pair the wrong ones or run past the end if a text had been dropped.
  ASSERT_EQ(manifests.size(), rows().size());
  std::size_t actions = 0, operations = 0, macros = 0, tools = 0, panels = 0, states = 0, nodes = 0;
  for (std::size_t i = 0; i < rows().size(); ++i) {
    const Row& row = rows()[i];
    const Manifest& manifest = manifests[i];
    EXPECT_EQ(builtin_manifests()[i].path, row.path);
    EXPECT_EQ(builtin_manifests()[i].id, row.id);
    EXPECT_EQ(manifest.id, row.id);
    EXPECT_EQ(manifest.name, row.name);
    EXPECT_EQ(manifest.requires_, row.requires_) << row.id;
    if (row.library) {
      EXPECT_EQ(manifest.library, std::string(row.library) + std::string(platform::shared_library_suffix));
    } else {
      EXPECT_FALSE(manifest.library) << row.id;
    }
    std::size_t own_operations = 0, own_macros = 0;
    for (const ActionDefinition& action : manifest.actions) {
      // An action counts as an operation when it names one and as a macro when it has steps. The
      // two tests are independent, so an action with both would be counted twice and one with
      // neither not at all.
      own_operations += action.operation.has_value();
      own_macros += !action.steps.empty();
      EXPECT_FALSE(action.native) << action.id;
    }
    EXPECT_EQ(own_operations, row.operations) << row.id;
    EXPECT_EQ(own_macros, row.macros) << row.id;
    EXPECT_EQ(manifest.tools.size(), row.tools) << row.id;
    EXPECT_EQ(manifest.panels.size(), row.panels) << row.id;
    EXPECT_EQ(manifest.states.size(), row.states) << row.id;
    EXPECT_EQ(manifest.nodes.size(), row.nodes) << row.id;
    // Nothing optional that no built-in manifest uses.
    EXPECT_TRUE(!manifest.version && !manifest.author && !manifest.min_host_version && manifest.enabled &&
                manifest.description.empty())
        << row.id;
    // read_all only parses, so the rules of validate_plugin_manifest are applied here as a
    // separate step.
    EXPECT_TRUE(validate_plugin_manifest(manifest).ok()) << row.id;
    actions += manifest.actions.size();
    operations += own_operations;
    macros += own_macros;
    tools += manifest.tools.size();
    panels += manifest.panels.size();
    states += manifest.states.size();
    nodes += manifest.nodes.size();
  }
  // These totals repeat the sums of the table columns, so a changed row needs its total changed as
  // well. Operations and macros together make up all the actions, 186 + 58 = 244; an action that
  // was neither would leave the sum short.
  EXPECT_EQ(actions, 244u);
  EXPECT_EQ(operations, 186u);
  EXPECT_EQ(macros, 58u);
  EXPECT_EQ(tools, 12u);
  EXPECT_EQ(panels, 9u);
  EXPECT_EQ(states, 16u);
  EXPECT_EQ(nodes, 11u);
}

TEST(BuiltinManifests, ReferencesResolveWithinTheBuiltInTexts) {
  const auto manifests = read_all();
  // Maps each action id to the package that declares it. It is filled completely before any
  // reference is looked up, so a macro can name an action of a package that comes later in the
  // order. A failed emplace means that two declarations share an id.
  std::map<std::string, std::string> owner;
  for (const Manifest& manifest : manifests)
    for (const ActionDefinition& action : manifest.actions)
      EXPECT_TRUE(owner.emplace(action.id, manifest.id).second) << "twice: " << action.id;
  std::size_t dispatching = 0, with_output = 0, closed = 0;
  for (const Manifest& manifest : manifests) {
    for (const ActionDefinition& action : manifest.actions) {
      if (!action.steps.empty()) {
        // Fatal, since the lines below read steps[0]; a built-in macro consists of exactly one
        // step.
        ASSERT_EQ(action.steps.size(), 1u) << action.id;
        // The target may belong to any built-in package, unlike the actions of states and access
        // entries below, which must belong to the manifest that names them.
        EXPECT_TRUE(owner.contains(action.steps[0].action)) << action.id;
        EXPECT_TRUE(action.steps[0].args.is_object()) << action.id;
        dispatching += action.steps[0].action == "ui.dispatch";
        // Every macro declares an argument schema but those of brush and painting.
        const bool brush_or_painting = manifest.id == "brush" || manifest.id == "painting";
        // The comparison works both ways: a macro elsewhere without a schema fails, and so does
        // one of brush or painting that gains a schema. With 4 and 14 macros in those two, 40 of
        // the 58 carry one.
        EXPECT_EQ(action.input_schema.has_value(), !brush_or_painting) << action.id;
      } else {
        EXPECT_FALSE(action.input_schema) << action.id;
      }
      if (action.output_schema) {
        ++with_output;
        EXPECT_EQ(action.output_schema->at("type"), "object") << action.id;
        // A missing key reads as true, so only an output schema that explicitly sets
        // additionalProperties to false counts as closed.
        closed += action.output_schema->value("additionalProperties", true) == false;
      }
    }
    for (const StateDefinition& state : manifest.states) {
      // An action id that no package declares makes at() throw, which also fails the test.
      EXPECT_EQ(owner.at(state.action), manifest.id) << state.id;
      EXPECT_TRUE(state.output_schema.is_object()) << state.id;
    }
    for (const auto& [action, access] : manifest.action_access) EXPECT_EQ(owner.at(action), manifest.id) << action;
  }
  EXPECT_EQ(dispatching, 38u);
  EXPECT_EQ(with_output, 128u);
  EXPECT_EQ(closed, 49u);
}

TEST(BuiltinManifests, EverySchemaKeepsToTheSubset) {
  for (const Manifest& manifest : read_all()) {
    for (const ActionDefinition& action : manifest.actions) {
      // Asked for every action, including the operation actions, which have no input_schema of
      // their own as the test above establishes.
      EXPECT_TRUE(validate_schema_subset(action_input_schema(action)).ok()) << action.id;
      if (action.output_schema) {
        EXPECT_TRUE(validate_schema_subset(*action.output_schema).ok()) << action.id;
      }
    }
    for (const StateDefinition& state : manifest.states) EXPECT_TRUE(validate_schema_subset(state.output_schema).ok()) << state.id;
    for (const NodeTypeDefinition& node : manifest.nodes)
      EXPECT_TRUE(validate_schema_subset(*node.parameters_schema).ok()) << node.id;
  }
}

TEST(BuiltinManifests, DeclaredArgumentSchemasRefuseWhatTheyShould) {
  // Holds copies, because the manifests returned by read_all are gone once the loop below ends.
  std::map<std::string, json::Value> schemas;
  for (const Manifest& manifest : read_all())
    for (const ActionDefinition& action : manifest.actions)
      if (action.input_schema) schemas[action.id] = *action.input_schema;
  struct Case {
    const char* action;
    const char* args;
    bool accepted;
  };
  // Several cases sit on either side of a limit: expand accepts 32 but refuses 33 and -33, and a
  // tolerance of 256 is refused where 32 passes. Others leave out a required key, add an unknown
  // one, or give a target outside the permitted words. The group id 4294967295 is the largest
  // 32-bit unsigned value and must still pass.
  const Case cases[] = {
      {"toolbox.selection.options", R"({"tolerance":32,"contiguous":true,"sample_merged":false})", true},
      {"toolbox.selection.options", R"({"tolerance":32,"sample_merged":false})", false},
      {"toolbox.selection.options", R"({"tolerance":256,"contiguous":true,"sample_merged":false})", false},
      {"painting.fill.options",
       R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":32,"feather":0})", true},
      {"painting.fill.options",
       R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":33,"feather":0})", false},
      {"painting.fill.options",
       R"({"tolerance":0,"contiguous":true,"sample_merged":false,"close_gap":0,"expand":-33,"feather":0})", false},
      {"layer.add_below", R"({})", true},
      {"layer.add_below", R"({"below_active":true})", false},
      {"toolbox.movement.options", R"({"target":"auto","step":1,"large_step":4096})", true},
      {"toolbox.movement.options", R"({"target":"pixels","step":1,"large_step":10})", false},
      {"painting.reference.set", R"({"layer_id":0})", false},
      {"group.inspect", R"({"group_id":4294967295})", true},
      {"window.command", "{}", false},  // an operation action: no schema of its own
  };
  for (const Case& c : cases) {
    // An action without a declared schema can only stand in a case marked as not accepted. The
    // loop moves on here because there is nothing to look up or validate.
    if (!schemas.contains(c.action)) {
      EXPECT_FALSE(c.accepted) << c.action << " declares no schema";
      continue;
    }
    // The argument texts are all well-formed JSON, so a refusal comes from the schema and not from
    // the parser.
    EXPECT_EQ(validate_json_value(schemas.at(c.action), json::parse(c.args).value(), "args").ok(), c.accepted)
        << c.action << " " << c.args;
  }
}

TEST(BuiltinManifests, PaintingToolsAndAccessAreAsDeclared) {
  const auto manifests = read_all();
  // Position 11 is the painting row of the table, counted from zero; the id assertion stops the
  // test if the order has changed.
  const Manifest& painting = manifests[11];
  ASSERT_EQ(painting.id, "painting");
  const std::vector<std::string> ids = {"brush", "eraser", "picker", "hand", "zoom", "pencil",
                                        "ink",   "paint",  "soft",   "marker", "glaze_marker", "erase"};
  // Runs parallel to ids. The first five tools have the numbers 1 to 5 to themselves as base
  // tools; the seven from index 5 on are presets that reuse one of them, six sharing 1 with
  // "brush" and "erase" sharing 2 with "eraser".
  const std::vector<std::uint32_t> natives = {1, 2, 3, 4, 5, 1, 1, 1, 1, 1, 1, 2};
  ASSERT_EQ(painting.tools.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(painting.tools[i].id, ids[i]);
    EXPECT_EQ(painting.tools[i].native, natives[i]) << ids[i];
    EXPECT_EQ(painting.tools[i].preset, i >= 5) << ids[i];
    EXPECT_TRUE(painting.tools[i].parameters.is_object()) << ids[i];
  }
  // Index 10 is "glaze_marker". The whole object is compared, so an added or missing parameter
  // fails as much as a changed value.
  EXPECT_EQ(painting.tools[10].parameters, json::parse(R"({"radius":18,"opacity":0.4,"hardness":1,"flow":0.25,
      "opacity_mode":"stroke","tip_shape":"round","tip_roundness":1,"tip_angle":0,"variation":{},"tip_bitmap":"",
      "texture":"none","texture_scale":1,"texture_depth":1})").value());
  EXPECT_EQ(painting.tools[0].parameters, json::Value::object());
  // Also compared whole, so an access entry added to the manifest must be added here. Just the two
  // canvas actions are declared with pixel access.
  const std::map<std::string, PixelAccess> access = {
      {"tool.select", PixelAccess::none},    {"brush.set", PixelAccess::none},      {"brush.tip.capture", PixelAccess::none},
      {"brush.preview", PixelAccess::none},  {"canvas.pointer", PixelAccess::pixels}, {"canvas.stroke", PixelAccess::pixels},
      {"color.pick", PixelAccess::none}};
  EXPECT_EQ(painting.action_access, access);
}

}  // namespace
}  // namespace tavelu::plugins
