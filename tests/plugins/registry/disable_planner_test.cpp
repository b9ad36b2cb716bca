/*
 * Asks set_plugin_disabled what would change if one plugin were switched on or off, given the
 * parsed manifests and the current list of disabled ids. The resulting plan or error is flattened
 * to one line of text and compared with a table. Two tests use the built-in packages, one uses
 * made-up manifests with broken dependencies, and the last checks the plan's JSON form.
 */
#include "plugins/registry/disable_planner.h"

#include <gtest/gtest.h>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {
namespace {

std::vector<Manifest> builtin() {
  std::vector<Manifest> manifests;
  for (const BuiltinManifest& entry : builtin_manifests()) manifests.push_back(parse_manifest(entry.text).value());
  return manifests;
}

Manifest manifest(const char* text) { return parse_manifest(text).value(); }

// Writes a plan as text: disabling brush gives "disabled brush; changes brush-; restart", where +
// means enabled and - disabled. An error is returned unchanged. Ids appear in the plan's own
// order, so the tables fix that order too. A plan without changes still has both headings:
// "disabled; changes".
std::string outcome(const Result<PluginPlan, std::string>& plan) {
  if (!plan.ok()) return plan.error();
  std::string text = "disabled";
  for (const std::string& id : plan->disabled) text += " " + id;
  text += "; changes";
  for (const PluginChange& change : plan->changes) text += " " + change.id + (change.enabled ? "+" : "-");
  return text + (plan->restart_required ? "; restart" : "");
}

// With the built-in packages: adjustments needs layers and compositing;
// compositing, painting, workbench, replay and workflows need core; layers,
// canvas, color and navigator need workbench; brush and toolbox need
// workbench and painting.
TEST(DisablePlanner, DisablingAPluginDisablesWhatRequiresIt) {
  const auto manifests = builtin();
  struct Case {
    const char* id;
    const char* outcome;
  };
  // The last three are refused outright, with no plan for the plugins that need them.
  const Case cases[] = {
      {"adjustments", "disabled adjustments; changes adjustments-; restart"},
      {"brush", "disabled brush; changes brush-; restart"},
      {"canvas", "disabled canvas; changes canvas-; restart"},
      {"color", "disabled color; changes color-; restart"},
      {"compositing", "disabled adjustments compositing; changes adjustments- compositing-; restart"},
      {"layers", "disabled adjustments layers; changes adjustments- layers-; restart"},
      {"navigator", "disabled navigator; changes navigator-; restart"},
      {"replay", "disabled replay; changes replay-; restart"},
      {"toolbox", "disabled toolbox; changes toolbox-; restart"},
      {"workflows", "disabled workflows; changes workflows-; restart"},
      {"core", "Built-in core plugins cannot be disabled"},
      {"painting", "Built-in core plugins cannot be disabled"},
      {"workbench", "Built-in core plugins cannot be disabled"},
  };
  // Each case starts from an empty disabled list, so the changes match the whole closure.
  for (const Case& c : cases) EXPECT_EQ(outcome(set_plugin_disabled(manifests, {}, c.id, false)), c.outcome) << c.id;
}

TEST(DisablePlanner, PlansAgainstTheCurrentList) {
  const auto manifests = builtin();
  using List = std::vector<std::string>;
  // disabled is the list before the request; enabled is the state asked for, not the current one.
  struct Case {
    List disabled;
    const char* id;
    bool enabled;
    const char* outcome;
  };
  // Enabling works in the other direction from disabling: adjustments brings back compositing and
  // layers, which it requires. Asking for a state that already holds gives no changes and no
  // restart, yet the list still comes back sorted and without repeats: replay, replay, canvas
  // becomes canvas replay.
  const Case cases[] = {
      {{"adjustments"}, "layers", false, "disabled adjustments layers; changes layers-; restart"},
      {{"adjustments", "compositing", "layers"}, "adjustments", true,
       "disabled; changes adjustments+ compositing+ layers+; restart"},
      {{}, "adjustments", true, "disabled; changes"},
      {{"replay"}, "replay", false, "disabled replay; changes"},
      {{"replay", "replay", "canvas"}, "color", true, "disabled canvas replay; changes"},
      {{}, "Layers", true, "Invalid plugin ID"},
      {{}, "missing", true, "Plugin not found: missing"},
      {{"Bad Id"}, "layers", false, "Invalid disabled plugin ID"},
      {{"Bad Id"}, "missing", false, "Plugin not found: missing"},  // the id is resolved first
      {{"layers"}, "workbench", false, "Built-in core plugins cannot be disabled"},
      // Already disabled plugins do not join a closure, nor do their dependents through them.
      {{"layers"}, "compositing", false, "disabled adjustments compositing layers; changes adjustments- compositing-; restart"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome(set_plugin_disabled(manifests, c.disabled, c.id, c.enabled)), c.outcome) << c.id;
}

TEST(DisablePlanner, EnablingChecksEveryPackageItTouches) {
  // Holds a cycle (a and b), an id used twice, a package switched off by its own manifest, and one
  // whose version the reader accepts but the planner refuses. The others exist to reach these
  // through requires.
  const std::vector<Manifest> manifests = {
      manifest(R"({"api_version":1,"id":"a","name":"A","requires":["b"]})"),
      manifest(R"({"api_version":1,"id":"b","name":"B","requires":["a"]})"),
      manifest(R"({"api_version":1,"id":"dup","name":"D"})"),
      manifest(R"({"api_version":1,"id":"dup","name":"D"})"),
      manifest(R"({"api_version":1,"id":"c","name":"C","requires":["dup"]})"),
      manifest(R"({"api_version":1,"id":"off","name":"Off","enabled":false})"),
      manifest(R"({"api_version":1,"id":"d","name":"D","requires":["bad"]})"),
      manifest(R"({"api_version":1,"id":"bad","name":"Bad","version":"1"})"),
      manifest(R"({"api_version":1,"id":"e","name":"E","requires":["off"]})"),
      manifest(R"({"api_version":1,"id":"f","name":"F","requires":["off"]})"),
  };
  struct Case {
    const char* id;
    bool enabled;
    const char* outcome;
  };
  // Errors name the package at fault, not the one requested: enabling c reports dup. Faults
  // elsewhere do not matter, so off can be disabled despite the cycle and the bad version, and its
  // dependents e and f go with it. It is still listed as a change, although its manifest already
  // says enabled=false.
  const Case cases[] = {
      {"a", true, "Cyclic plugin dependency: a"},
      {"dup", true, "Ambiguous duplicate plugin ID: dup"},
      {"dup", false, "Ambiguous duplicate plugin ID: dup"},
      {"c", true, "Ambiguous duplicate plugin ID: dup"},
      {"off", true, "Plugin off has enabled=false in its manifest"},
      {"off", false, "disabled e f off; changes e- f- off-; restart"},
      {"d", true, "Version must use major.minor.patch with numeric components"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(set_plugin_disabled(manifests, {}, c.id, c.enabled)), c.outcome) << c.id;
}

TEST(DisablePlanner, ThePlanAsJson) {
  const auto manifests = builtin();
  // Chosen because it takes adjustments along, so both arrays have two entries and their order
  // shows.
  auto plan = set_plugin_disabled(manifests, {}, "compositing", false);
  ASSERT_TRUE(plan.ok());
  // Compares the exact text, which fixes the key names and their alphabetical order as well as the
  // values.
  EXPECT_EQ(json::to_text(plugin_plan_to_value(plan.value())).value(),
            R"({"changes":[{"enabled":false,"id":"adjustments"},{"enabled":false,"id":"compositing"}],)"
            R"("disabled":["adjustments","compositing"],"restart_required":true})");
}

}  // namespace
}  // namespace tavelu::plugins
