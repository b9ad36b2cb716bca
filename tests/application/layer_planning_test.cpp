// A macro whose later layer, group or batch step has arguments its reader
// refuses is refused whole before its first step runs.

#include <gtest/gtest.h>

#include <string>

#include "session_fixture.h"

namespace tavelu::application {
namespace {

// The macro puts a harmless `layer.add` before the step under test. If the second step's arguments
// were read only when it was reached, the first would already have added a raster and moved the
// revision.
TEST(LayerPlanning, ABadLaterStepStopsTheWholeMacro) {
  struct Case {
    const char* action;
    Operation operation;
    json::Value args;
    std::string code;
  };
  // The code depends on the arguments as well as the action. `layer.add` gives `invalid_arguments`
  // for a parent combined with `below_active`, but `ui_unavailable` for `pin_line_art`, and a
  // batch with repeated IDs differs from one whose inner `layer.move` lacks its own arguments.
  const Case cases[] = {
      {"layer.query", Operation::layer_query, {{"query", "a\tb"}}, "invalid_layer_query"},
      {"layer.links.set", Operation::layer_links, {{"layer_ids", {1}}, {"linked", true}}, "invalid_layer_links"},
      {"layer.merge_selected", Operation::merge_selected_layers, {{"layer_ids", {2, 2}}}, "selected_merge"},
      {"layer.merge_selected.plan", Operation::merge_selected_layers_plan, {{"layer_ids", {2, 2}}}, "selected_merge"},
      {"layer.merge_selected.open", Operation::open_selected_merge, {{"layer_ids", {2, 2}}}, "selected_merge"},
      {"layer.add", Operation::add_layer, {{"below_active", true}, {"parent_id", 0}}, "invalid_arguments"},
      {"layer.add", Operation::add_layer, {{"below_active", true}, {"pin_line_art", true}}, "ui_unavailable"},
      {"group.create", Operation::group_create, {{"members", json::Value::array()}, {"name", "a\tb"}}, "group_edit"},
      {"group.create", Operation::group_create, {{"members", {{{"kind", "layer"}, {"id", 2}}, {{"kind", "layer"}, {"id", 2}}}}},
       "group_edit"},
      {"group.move", Operation::group_move,
       {{"items", {{{"kind", "group"}, {"id", 1}}, {{"kind", "group"}, {"id", 1}}}}, {"parent_id", 0}, {"index", 0}},
       "group_edit"},
      {"group.query", Operation::group_query, {{"query", "a\nb"}}, "invalid_layer_query"},
      {"layer.batch", Operation::layer_batch, {{"action", "layer.set"}, {"layer_ids", {2, 2}}}, "invalid_layer_batch"},
      {"layer.batch", Operation::layer_batch, {{"action", "layer.move"}, {"layer_ids", {2}}}, "invalid_arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + json::to_text(c.args).value());
    // Each row needs a fresh fixture, since every row registers the macro under the same name and
    // expects the untouched starting counts.
    testing::SessionFixture fixture;
    fixture.registry.add_builtin(c.action, c.operation);
    fixture.registry.add_macro("two", {Action{"layer.add", json::Value::object(), {}}, Action{c.action, c.args, {}}});
    const auto outcome = fixture.run("two");
    EXPECT_EQ(testing::error_of(outcome).code, c.code);
    // A refusal code alone would not prove that nothing ran. A second raster or a revision above 0
    // would show that the first step had taken effect.
    EXPECT_EQ(fixture.session.document.layers.rasters.size(), 1u);
    EXPECT_EQ(fixture.session.revision, 0u);
  }
}

}  // namespace
}  // namespace tavelu::application
