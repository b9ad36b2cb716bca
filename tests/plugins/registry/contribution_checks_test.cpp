/*
 * Runs small JSON manifests of a plugin "p" through check_plugin_contributions, against a registry
 * that already holds the contributions of a plugin "core". A manifest is parsed, given its window
 * commands and then checked, in that order, and the outcome is either "ok" or the exact message of
 * the first rule broken. The table follows the order of the check's groups: action access,
 * actions, states, node types, tools, panels. A second test reads the manifest back afterwards,
 * because the check also writes the settled pixel access into its actions.
 */
#include "plugins/registry/contribution_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plugins/registry/manifest_reader.h"
#include "plugins/windows/window_commands.h"

namespace tavelu::plugins {
namespace {

// Binds a fixture plugin from the directory the build passes in as TAVELU_PLUGIN_FIXTURE_DIR. A
// failed bind is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value, and the caller then gets null; test for that before dereferencing the result.
std::shared_ptr<const PluginLibrary> fixture_library(const char* name) {
  const auto path = std::filesystem::path(TAVELU_PLUGIN_FIXTURE_DIR) / (std::string(name) + ".so");
  auto bound = bind_plugin_library(path.string(), "fixture");
  EXPECT_TRUE(bound.ok()) << name;
  return bound.ok() ? bound.value() : nullptr;
}

// What an earlier plugin "core" registered.
PluginRegistry earlier_registry() {
  PluginRegistry registry;
  auto members = [](const char* text) { return parse_manifest(text).value(); };
  // Entries here are targets for later cases: layer.query is the read-only action a state may use,
  // layer.add the mutating one it may not. Panel "layers" occupies the adapter of the same name,
  // and "liquid" is there because its persistent hash equals that of "costarring". Renaming any of
  // them silently changes what those cases exercise.
  Manifest core = members(R"({"api_version":1,"id":"core","name":"Core",
    "actions":[{"id":"layer.query","title":"Q","operation":"layer_query"},
               {"id":"layer.add","title":"A","operation":"add_layer"}],
    "states":[{"id":"core.state","title":"S","action":"layer.query","output_schema":{"type":"object"}}],
    "tools":[{"id":"brush","title":"Brush","kind":"brush"}],
    "panels":[{"id":"layers","title":"Layers","builtin":"layers"},{"id":"liquid","title":"L"}],
    "nodes":[{"id":"core.node","title":"N","binding":{"kind":"action","action":"layer.add"}}]})");
  // The entries are copied straight in, without add_window_commands, so the registry holds no
  // window.layers.* actions. That lets the case repeating panel id "layers" reach the panel group;
  // with those commands registered, the action group would refuse its window commands first.
  for (const auto& action : core.actions) registry.actions[action.id] = action;
  for (const auto& state : core.states) registry.states[state.id] = state;
  for (const auto& tool : core.tools) registry.tools[tool.id] = tool;
  for (const auto& panel : core.panels) registry.panels[panel.id] = panel;
  // Node types are stored together with the id of the plugin that owns them, unlike the other
  // kinds, which are stored as declared.
  for (const auto& node : core.nodes) registry.node_types[node.id] = RegisteredNodeType{"core", node};
  return registry;
}

// Which library a case passes to the check: none is a null pointer, invoke the "minimal" fixture,
// which has an invoke function but no tools table, and tools_only the "painting_full" fixture,
// which has the reverse. Keeping the two capabilities apart shows that native actions need the one
// and native tools the other.
enum class Library { none, invoke, tools_only };

struct Case {
  std::string name;
  // Spliced into a JSON object after a comma, so it must be non-empty and have no comma at either
  // end.
  std::string members;  // of plugin "p", after its id and name
  // Compared as a whole, so rewording a message in the checks means changing it here.
  std::string outcome;
  Library library = Library::none;
};

// Builds a JSON array of count steps that all run layer.add; steps(0) gives "[]". Repeating a step
// is allowed, so length is the one thing that can be wrong with the result.
std::string steps(int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) list += i ? R"(,{"action":"layer.add"})" : R"({"action":"layer.add"})";
  return list + "]";
}

// Builds a JSON array of count node types. Unlike steps, node ids must be unique and lie in the
// plugin's namespace, so they are numbered: nodes(2) declares p.n0 and p.n1. With valid ids and a
// known action, only the count can be refused.
std::string nodes(int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) {
    if (i) list += ',';
    list += R"({"id":"p.n)";
    list += std::to_string(i);
    list += R"(","title":"N","binding":{"kind":"action","action":"layer.add"}})";
  }
  return list + "]";
}

TEST(ContributionChecks, TheFirstBrokenRuleInGroupOrderIsThePluginsMessage) {
  // These shared pointers keep both libraries loaded for the whole loop, where the cases use raw
  // pointers to them.
  const auto with_invoke = fixture_library("minimal");
  const auto tools_only = fixture_library("painting_full");
  // Has to come first: the next two lines dereference both pointers.
  ASSERT_TRUE(with_invoke && tools_only);
  // Pins down what the fixtures offer. If "minimal" gained a tools table, the case of a native
  // tool without one would no longer test its rule.
  ASSERT_TRUE(with_invoke->tables().plugin.invoke && !with_invoke->tables().tools);
  ASSERT_TRUE(!tools_only->tables().plugin.invoke && tools_only->tables().tools);
  // Action ids may have at most 96 bytes, and a panel's id is part of its window commands. The
  // longest command adds "window." (7) and ".dock_bottom_group" (18), so 71 bytes give 7 + 71 + 18
  // = 96 and pass, while 72 give 97 and fail.
  const std::string id_71(71, 'x');
  const std::string id_72(72, 'x');
  // One byte over the same limit, this time declared directly as an action id.
  const std::string long_action(97, 'a');

  // Most entries break a single rule, so that the message can come from nowhere else; when adding
  // one, keep the rest of its manifest valid. Limits come in pairs, such as 256 and 257 steps or
  // node types. An empty steps list counts as no steps at all, which is why it is reported as an
  // action with nothing to run. The native tool and handler cases depend on the library column as
  // much as on the JSON.
  const std::vector<Case> cases = {
      {"everything well formed",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo"},{"id":"p.m","title":"M","steps":[{"action":"p.a"}]}],
          "action_access":{"p.a":"pixels"},
          "states":[{"id":"p.s","title":"S","action":"layer.query","args":{}, "output_schema":{"type":"object"}}],
          "nodes":[{"id":"p.n","title":"N","binding":{"kind":"state","resource":"p.s"}}],
          "tools":[{"id":"pen","title":"Pen","kind":"brush","parameters":{"radius":3}}],
          "panels":[{"id":"p.panel","title":"P","builtin":"color"}])",
       "ok"},
      // 1. Action access.
      {"access to another plugin's action", R"("action_access":{"layer.add":"pixels"})",
       "Action access references an unknown owned action: layer.add"},
      {"access to a window command", R"("panels":[{"id":"w","title":"W"}],"action_access":{"window.w.show":"none"})",
       "ok"},
      {"access conflicting with the declaration",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo","pixel_access":"pixels"}],"action_access":{"p.a":"none"})",
       "Conflicting pixel access declarations: p.a"},
      {"access equal to the declaration",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo","pixel_access":"none"}],"action_access":{"p.a":"none"})",
       "ok"},
      // 2. Actions.
      {"action id of 97 bytes", R"("actions":[{"id":")" + long_action + R"(","title":"A","operation":"undo"}])",
       "Invalid or duplicate action ID: " + long_action},
      {"action id with a capital", R"("actions":[{"id":"p.A","title":"A","operation":"undo"}])",
       "Invalid or duplicate action ID: p.A"},
      {"action id registered before", R"("actions":[{"id":"layer.add","title":"A","operation":"undo"}])",
       "Invalid or duplicate action ID: layer.add"},
      {"action id twice",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo"},{"id":"p.a","title":"A","operation":"redo"}])",
       "Invalid or duplicate action ID: p.a"},
      {"operation and steps", R"("actions":[{"id":"p.a","title":"A","operation":"undo","steps":[{"action":"x"}]}])",
       "p.a must specify exactly one of operation, steps or native"},
      {"nothing to run", R"("actions":[{"id":"p.a","title":"A","steps":[]}])",
       "p.a must specify exactly one of operation, steps or native"},
      {"native without a library", R"("actions":[{"id":"p.n","title":"N","native":"invert"}])",
       "p.n has no library or an invalid native handler"},
      {"native with a library without invoke", R"("actions":[{"id":"p.n","title":"N","native":"invert"}])",
       "p.n has no library or an invalid native handler", Library::tools_only},
      {"native handler name breaking the id rule", R"("actions":[{"id":"p.n","title":"N","native":"In vert"}])",
       "p.n has no library or an invalid native handler", Library::invoke},
      {"native handler", R"("actions":[{"id":"p.n","title":"N","native":"invert"}])", "ok", Library::invoke},
      {"read-only operation declaring pixel writes",
       R"("actions":[{"id":"p.r","title":"R","operation":"render","pixel_access":"geometry"}])",
       "Read-only actions cannot declare pixel writes: p.r"},
      {"read-only native declaring pixel writes",
       R"("actions":[{"id":"p.r","title":"R","native":"r","read_only":true,"pixel_access":"pixels"}])",
       "Read-only actions cannot declare pixel writes: p.r", Library::invoke},
      {"read-only operation declaring none", R"("actions":[{"id":"p.r","title":"R","operation":"render","pixel_access":"none"}])",
       "ok"},
      {"macro of 256 steps", R"("actions":[{"id":"p.m","title":"M","steps":)" + steps(256) + "}]", "ok"},
      {"macro of 257 steps", R"("actions":[{"id":"p.m","title":"M","steps":)" + steps(257) + "}]",
       "Macro action exceeds 256 steps"},
      {"input schema outside the subset", R"("actions":[{"id":"p.a","title":"A","operation":"undo","input_schema":{"type":"bogus"}}])",
       "Unsupported schema.type"},
      {"output schema outside the subset",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo","output_schema":{"properties":5}}])",
       "properties must be an object"},
      {"window command declared by the plugin itself",
       R"("actions":[{"id":"window.x.show","title":"S","operation":"undo"}],"panels":[{"id":"x","title":"X"}])",
       "Invalid or duplicate action ID: window.x.show"},
      {"panel id of 71 bytes", R"("panels":[{"id":")" + id_71 + R"(","title":"X"}])", "ok"},
      {"panel id of 72 bytes", R"("panels":[{"id":")" + id_72 + R"(","title":"X"}])",
       "Invalid or duplicate action ID: window." + id_72 + ".dock_bottom_group"},
      // 3. States.
      {"state outside the namespace",
       R"("states":[{"id":"q.x","title":"S","action":"layer.query","output_schema":{}}])",
       "State IDs must be unique and within the plugin namespace: q.x"},
      {"state twice",
       R"("states":[{"id":"p.x","title":"S","action":"layer.query","output_schema":{}},{"id":"p.x","title":"S","action":"layer.query","output_schema":{}}])",
       "State IDs must be unique and within the plugin namespace: p.x"},
      {"state of an unknown action", R"("states":[{"id":"p.x","title":"S","action":"nope","output_schema":{}}])",
       "State p.x references an unknown action"},
      {"state of a mutating action", R"("states":[{"id":"p.x","title":"S","action":"layer.add","output_schema":{}}])",
       "State p.x must reference a read-only action"},
      {"state of the plugin's own read-only action",
       R"("actions":[{"id":"p.q","title":"Q","native":"q","read_only":true,"input_schema":{"type":"object","properties":{"n":{"type":"integer"}}}}],
          "states":[{"id":"p.x","title":"S","action":"p.q","args":{"n":3},"output_schema":{}}])",
       "ok", Library::invoke},
      {"state output schema outside the subset",
       R"("states":[{"id":"p.x","title":"S","action":"layer.query","output_schema":{"enum":1}}])",
       "schema.enum must be an array"},
      // 4. Node types.
      {"256 node types", R"("nodes":)" + nodes(256), "ok"},
      {"257 node types", R"("nodes":)" + nodes(257) + R"(,"states":[])", "At most 256 explicit node types per plugin"},
      {"node outside the namespace", R"("nodes":[{"id":"q.n","title":"N","binding":{"kind":"action","action":"layer.add"}}])",
       "Invalid, duplicate or incorrectly namespaced node ID: q.n"},
      {"node id registered before",
       R"("nodes":[{"id":"core.node","title":"N","binding":{"kind":"action","action":"layer.add"}}])",
       "Invalid, duplicate or incorrectly namespaced node ID: core.node"},
      {"node the descriptor refuses",
       R"("nodes":[{"id":"p.n","title":"N","binding":{"kind":"state","resource":"core.state"},"defaults":{"a":1}}])",
       "State nodes have no mutable parameters"},
      {"node bound to the plugin's own action",
       R"("actions":[{"id":"p.a","title":"A","operation":"undo"}],"nodes":[{"id":"p.n","title":"N","binding":{"kind":"action","action":"p.a"}}])",
       "ok"},
      // 5. Tools.
      {"native tool without a tools table", R"("tools":[{"id":"t","title":"T","kind":"brush","native":1}])",
       "t has no point tool library or an invalid handler", Library::invoke},
      {"native tool number 0", R"("tools":[{"id":"t","title":"T","kind":"brush","native":0}])",
       "t has no point tool library or an invalid handler", Library::tools_only},
      {"native tool", R"("tools":[{"id":"t","title":"T","kind":"brush","native":1}])", "ok", Library::tools_only},
      {"tool parameters that are not an object", R"("tools":[{"id":"t","title":"T","kind":"brush","parameters":[1]}])",
       "invalid_arguments: args requires object"},
      {"tool parameters out of range", R"("tools":[{"id":"t","title":"T","kind":"brush","parameters":{"radius":0.4}}])",
       "invalid_arguments: args.radius is out of range"},
      {"tool parameters with a bad colour",
       R"("tools":[{"id":"t","title":"T","kind":"brush","parameters":{"color":"#12345"}}])",
       "invalid_color: Color requires #RRGGBB"},
      {"tool parameters over the default brush",
       R"("tools":[{"id":"t","title":"T","kind":"brush","parameters":{"hardness":0.25,"pressure_gamma":2}}])", "ok"},
      {"tool id registered before", R"("tools":[{"id":"brush","title":"T","kind":"brush"}])",
       "Invalid or duplicate tool ID: brush"},
      {"tool id with a capital", R"("tools":[{"id":"Pen","title":"T","kind":"brush"}])", "Invalid or duplicate tool ID: Pen"},
      // 6. Panels.
      {"panel id registered before", R"("panels":[{"id":"layers","title":"L"}])", "Invalid or duplicate panel ID: layers"},
      {"panel whose hash meets a registered one's", R"("panels":[{"id":"costarring","title":"C"}])",
       "Persistent panel ID collision"},
      {"unknown adapter", R"("panels":[{"id":"p.t","title":"T","builtin":"timeline"}])", "Unknown built-in panel adapter"},
      {"adapter registered before", R"("panels":[{"id":"p.l","title":"L","builtin":"layers"}])",
       "Duplicate built-in window adapter: layers"},
      {"adapter twice", R"("panels":[{"id":"p.a","title":"A","builtin":"color"},{"id":"p.b","title":"B","builtin":"color"}])",
       "Duplicate built-in window adapter: color"},
      // Groups run in order: a broken panel does not hide a broken action.
      {"action and panel both broken",
       R"("actions":[{"id":"p.A","title":"A","operation":"undo"}],"panels":[{"id":"layers","title":"L"}])",
       "Invalid or duplicate action ID: p.A"},
  };
  // Shared by all cases and const, so nothing a case declares can become a duplicate for the next
  // one.
  const PluginRegistry registry = earlier_registry();
  for (const Case& c : cases) {
    // A fresh manifest per case, since both calls below may change it.
    auto read = parse_manifest(R"({"api_version":1,"id":"p","name":"P",)" + c.members + "}");
    // The table is about contribution rules, so a manifest the reader itself refuses is a mistake
    // in the case. ASSERT leaves the test at that point, and the remaining cases do not run.
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message();
    Manifest manifest = std::move(read).value();
    // Must run before the check, as window commands are then judged like declared actions. Panel
    // "w" yields window.w.show, which action_access may name; a plugin that declares window.x.show
    // itself and also has a panel "x" ends up with a duplicate.
    add_window_commands(manifest);
    // Library::none falls through to null, the state of a plugin without a library.
    const PluginLibrary* library = c.library == Library::invoke       ? with_invoke.get()
                                   : c.library == Library::tools_only ? tools_only.get()
                                                                      : nullptr;
    auto checked = check_plugin_contributions(registry, manifest, library);
    // EXPECT rather than ASSERT, so one wrong message does not hide the results of later cases.
    EXPECT_EQ(checked.ok() ? "ok" : checked.error(), c.outcome) << c.name;
  }
}

// Covers the four ways an action gets its pixel access: from action_access, from being read-only,
// from its own declaration, and from the default when nothing is said.
TEST(ContributionChecks, PixelAccessIsSettledOnTheActions) {
  auto manifest = parse_manifest(R"({"api_version":1,"id":"p","name":"P","actions":[
      {"id":"p.a","title":"A","operation":"undo"},
      {"id":"p.q","title":"Q","native":"q","read_only":true},
      {"id":"p.n","title":"N","native":"n"},
      {"id":"p.d","title":"D","native":"d","pixel_access":"pixels"}],
    "action_access":{"p.a":"pixels"}})")
                      .value();
  // Three of the actions are native, and without a library that has invoke the check would fail
  // before anything could be compared.
  const auto library = fixture_library("minimal");
  // An empty registry is enough, as these actions refer to nothing outside the manifest. The
  // manifest is passed as a mutable object, and the values below are read from it after the call.
  ASSERT_TRUE(check_plugin_contributions(PluginRegistry{}, manifest, library.get()).ok());
  // p.a declares nothing itself; the value comes from its action_access entry.
  EXPECT_EQ(manifest.actions[0].pixel_access, PixelAccess::pixels);
  // Read-only with no declaration settles on none.
  EXPECT_EQ(manifest.actions[1].pixel_access, PixelAccess::none);
  // Neither read-only nor declared anywhere, so it falls back to geometry.
  EXPECT_EQ(manifest.actions[2].pixel_access, PixelAccess::geometry);
  // Its own declaration stands, though action_access does not mention it.
  EXPECT_EQ(manifest.actions[3].pixel_access, PixelAccess::pixels);
}

}  // namespace
}  // namespace tavelu::plugins
