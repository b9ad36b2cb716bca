// The group tree state every canvas state embeds, and the group query that
// filters its rows, against rows written out by hand: order (top first, a
// group before its contents), names, depths, visibility through hidden
// groups, merge eligibility, adjustment scopes and evaluation order, and
// which rows a search shows as matches or as context.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/groups/group_tree_state.h"
#include "builtin_session.h"
#include "engine/composition/derivation.h"
#include "engine/composition_fixtures.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;
using engine::fixtures::adjustment_item;
using engine::fixtures::group_item;
using engine::fixtures::layer_item;

// An object with these two members and no others. The roots and children lists are compared whole,
// so an entry with an extra member would fail the tests that use this.
json::Value item(std::string_view kind, std::uint64_t id) { return json::Value{{"kind", kind}, {"id", id}}; }

// Puts a hand-made tree into the session's document and derives the composition from it. The
// assertion at the end leaves this helper alone, not the test that called it, so a refused tree
// shows as a failure here and the caller still runs on.
void install(BuiltinSession& s, engine::GroupTree tree, std::uint64_t next_group_id) {
  engine::Document& d = s.document();
  // Read before the move below, which may leave the tree's members empty. The document keeps its
  // own copy of the next adjustment id beside the tree.
  d.layers.next_adjustment_id = tree.next_adjustment_id;
  d.layers.groups = std::move(tree);
  d.layers.next_group_id = next_group_id;
  auto refreshed = engine::refresh_composition_state(d);
  ASSERT_TRUE(refreshed.ok()) << refreshed.error();
}

// Layers 1..5 (2 "Sky", 4 "Ink line", the others unnamed). Group 1 "Inks",
// hidden, half opaque, multiply, holds layer 2, group 2 and layer 4; group
// 2 "Lines", pass-through, holds layer 3.
void build_groups(BuiltinSession& s) {
  // The records count from 0 and the ids from 1, so records[1] is layer 2 and records[3] is layer
  // 4.
  s.grow_to(5);
  s.document().layers.records[1].name = "Sky";
  s.document().layers.records[3].name = "Ink line";
  engine::GroupTree tree;
  tree.version = 2;
  // Roots and children are listed bottom first, the reverse of the rows: layer 5, last here,
  // becomes the first row.
  tree.roots = {layer_item(1), group_item(1), layer_item(5)};
  // The fields run id, name, visible, opacity out of 255, blend mode, compositing, children.
  // Opacity 128 and blend mode 1 come back in inks_row as about 0.502 and "multiply".
  engine::Group inks{1, "Inks", false, 128, 1, engine::GroupCompositing::kIsolated,
                     {layer_item(2), group_item(2), layer_item(4)}};
  engine::Group lines{2, "Lines", true, 255, 0, engine::GroupCompositing::kPassThrough, {layer_item(3)}};
  tree.groups = {inks, lines};
  // Groups 1 and 2 are taken, so 3 is the next free id.
  install(s, std::move(tree), 3);
}

// Layers 1..3. The root holds layer 1, adjustment 1 "Warm" (affects what is
// below), group 1 (layer 2, adjustment 3 "Cool", hidden) and adjustment 2
// "Match" bound to layer 3, then layer 3.
void build_adjustments(BuiltinSession& s) {
  s.grow_to(3);
  engine::GroupTree tree;
  tree.version = 3;
  // "Match" lies directly below layer 3, the layer it is bound to, so its place in the stack and
  // its target can be told apart in the rows.
  tree.roots = {layer_item(1), adjustment_item(1), group_item(1), adjustment_item(2), layer_item(3)};
  tree.groups = {engine::Group{1, "Tone", true, 255, 0, engine::GroupCompositing::kIsolated,
                               {layer_item(2), adjustment_item(3)}}};
  engine::AdjustmentBody warm = engine::fixtures::levels_body();
  warm.name = "Warm";
  engine::AdjustmentBody match = engine::fixtures::levels_body();
  match.name = "Match";
  match.opacity = 64;
  // Setting the target list is what binds an adjustment. The other two leave it unset and come
  // back with the scope "affect_below" and an empty list.
  match.target_layer_ids = std::vector<std::uint64_t>{3};
  engine::AdjustmentBody cool = engine::fixtures::levels_body();
  cool.name = "Cool";
  // Hidden by its own flag inside a visible group, the opposite of build_groups, where visible
  // items are hidden by the group around them.
  cool.visible = false;
  tree.adjustments = {{1, warm}, {2, match}, {3, cool}};
  tree.next_adjustment_id = 4;
  install(s, std::move(tree), 2);
}

// The rows without the node ids, which the derivation assigns; each must be
// a number or null.
json::Value without_node_ids(json::Value rows) {
  // The rows come in by value, so erasing here leaves the caller's state whole. RowsOfNestedGroups
  // relies on that when it later compares the same state, node ids included, with the canvas
  // state.
  for (json::Value& row : rows) {
    if (!row.contains("node_id")) continue;
    EXPECT_TRUE(row["node_id"].is_number_unsigned() || row["node_id"].is_null()) << row;
    row.erase("node_id");
  }
  return rows;
}

// The index is the layer's place in the records, counted from the bottom; parent 0 means the root.
// Layer 3 of the group document has index 2, depth 2 and parent 2. "visible" is fixed at true
// because neither document hides a layer itself, so hidden groups show in effective_visible alone.
json::Value layer_row(std::uint64_t id, std::uint64_t index, std::uint64_t depth, std::uint64_t parent,
                      const char* name, bool effective) {
  return {{"kind", "layer"},  {"id", id},           {"index", index},         {"depth", depth},
          {"parent_id", parent}, {"name", name},    {"visible", true},        {"effective_visible", effective}};
}

TEST(GroupTreeState, WithoutATree) {
  BuiltinSession s;
  s.grow_to(3);
  s.document().layers.records[2].name = "Top";
  // No tree has been installed, so the state has to be made up from the plain layer list: all
  // layers at the root, and version 1.
  const json::Value state = build_group_tree_json(s.document());
  EXPECT_EQ(state["version"], 1);
  EXPECT_EQ(state["next_adjustment_id"], 0);
  EXPECT_EQ(state["roots"], (json::Value{item("layer", 1), item("layer", 2), item("layer", 3)}));
  EXPECT_EQ(state["groups"], json::Value::array());
  EXPECT_EQ(state["adjustments"], json::Value::array());
  // Compared without stripping node ids, so a row that carried one here would fail. Unnamed layers
  // get a two-digit name such as "Layer 02", while the roots above stay bottom first.
  EXPECT_EQ(state["rows"], (json::Value{layer_row(3, 2, 0, 0, "Top", true), layer_row(2, 1, 0, 0, "Layer 02", true),
                                        layer_row(1, 0, 0, 0, "Layer 01", true)}));
  EXPECT_EQ(state["pass_through_available"], true);
  EXPECT_FALSE(state.contains("tree_error"));
}

// children and item_count cover the direct contents, three items, while layer_ids reaches into
// group 2 and so includes layer 3. The opacity is 128/255 rounded to single precision; the double
// quotient, 0.50196078..., would not compare equal. Being hidden or holding a pass-through group
// does not stop the merge, and merge_error is then null, not absent.
const json::Value inks_row = {
    {"kind", "group"},
    {"id", 1},
    {"name", "Inks"},
    {"parent_id", 0},
    {"depth", 0},
    {"visible", false},
    {"effective_visible", false},
    {"opacity", 0.501960813999176},
    {"blend_mode", "multiply"},
    {"compositing", "isolated"},
    {"children", {item("layer", 2), item("group", 2), item("layer", 4)}},
    {"layer_ids", {2, 3, 4}},
    {"adjustment_ids", json::Value::array()},
    {"item_count", 3},
    {"mergeable", true},
    {"merge_error", nullptr},
};

// The group's own flag is true, but its parent "Inks" is hidden, so effective_visible is false.
// Its pass-through compositing is what rules out the merge.
const json::Value lines_row = {
    {"kind", "group"},
    {"id", 2},
    {"name", "Lines"},
    {"parent_id", 1},
    {"depth", 1},
    {"visible", true},
    {"effective_visible", false},
    {"opacity", 1.0},
    {"blend_mode", "normal"},
    {"compositing", "pass_through"},
    {"children", {item("layer", 3)}},
    {"layer_ids", {3}},
    {"adjustment_ids", json::Value::array()},
    {"item_count", 1},
    {"mergeable", false},
    {"merge_error", "Pass Through groups depend on the outside backdrop; switch to Isolated or merge visible artwork"},
};

// Built from the two rows above, so it has to stay below them: globals in one source file are
// initialised in the order they are written. Inside "Inks" the children 2, group 2, 4 come out as
// layer 4, group 2 with its layer 3, then layer 2.
const json::Value group_document_rows = {
    layer_row(5, 4, 0, 0, "Layer 05", true), inks_row, layer_row(4, 3, 1, 1, "Ink line", false), lines_row,
    layer_row(3, 2, 2, 2, "Layer 03", false), layer_row(2, 1, 1, 1, "Sky", false),
    layer_row(1, 0, 0, 0, "Layer 01", true),
};

TEST(GroupTreeState, RowsOfNestedGroups) {
  BuiltinSession s;
  build_groups(s);
  const json::Value state = build_group_tree_json(s.document());
  EXPECT_EQ(without_node_ids(state["rows"]), group_document_rows);
  // The groups list repeats the full group rows but in the tree's order, so "Inks" comes first
  // here because build_groups stored it first.
  EXPECT_EQ(without_node_ids(state["groups"]), (json::Value{inks_row, lines_row}));
  EXPECT_EQ(state["roots"], (json::Value{item("layer", 1), item("group", 1), item("layer", 5)}));
  EXPECT_EQ(state["version"], 2);
  // The canvas state carries the same object.
  EXPECT_EQ(s.ok("canvas.state")["groups"], state);
}

TEST(GroupTreeState, AdjustmentRows) {
  BuiltinSession s;
  build_adjustments(s);
  const json::Value state = build_group_tree_json(s.document());
  // Builds the expected row of one adjustment. A single flag serves for visible and
  // effective_visible because the one group in this document is visible; a hidden group would need
  // them apart.
  const auto adjustment = [](std::uint64_t id, const char* name, std::uint64_t parent, std::uint64_t depth,
                             bool visible, double opacity, std::vector<std::uint64_t> targets) {
    // An empty target list stands for an unbound adjustment. Being bound changes two members
    // together: the scope, and the evaluation order, which goes by controller id instead of by
    // stack position.
    const bool bound = !targets.empty();
    return json::Value{{"kind", "adjustment"},
                       {"id", id},
                       {"name", name},
                       {"parent_id", parent},
                       {"depth", depth},
                       {"visible", visible},
                       {"effective_visible", visible},
                       {"opacity", opacity},
                       {"node_type", "adjustment.levels"},
                       {"filter", "invert"},
                       {"amount", 0.0},
                       {"scope", bound ? "targets" : "affect_below"},
                       {"target_layer_ids", json::Value(targets)},
                       {"evaluation_order", bound ? "ascending_controller_id" : "stack_position"}};
  };
  // "Match" has opacity 64, so 64/255 in single precision, 0.25098.... "Tone" lists its layer and
  // its adjustment in separate id lists, counts both in item_count, and cannot be merged because
  // one of the two is not raster.
  const json::Value expected = {
      layer_row(3, 2, 0, 0, "Layer 03", true),
      adjustment(2, "Match", 0, 0, true, 0.250980406999588, {3}),
      json::Value{{"kind", "group"},
                  {"id", 1},
                  {"name", "Tone"},
                  {"parent_id", 0},
                  {"depth", 0},
                  {"visible", true},
                  {"effective_visible", true},
                  {"opacity", 1.0},
                  {"blend_mode", "normal"},
                  {"compositing", "isolated"},
                  {"children", {item("layer", 2), item("adjustment", 3)}},
                  {"layer_ids", {2}},
                  {"adjustment_ids", {3}},
                  {"item_count", 2},
                  {"mergeable", false},
                  {"merge_error", "This operation does not support non-raster adjustment stack items"}},
      adjustment(3, "Cool", 1, 1, false, 1.0, {}),
      layer_row(2, 1, 1, 1, "Layer 02", true),
      adjustment(1, "Warm", 0, 0, true, 1.0, {}),
      layer_row(1, 0, 0, 0, "Layer 01", true),
  };
  EXPECT_EQ(without_node_ids(state["rows"]), expected);
  EXPECT_EQ(state["next_adjustment_id"], 4);
  // Fatal, because the next line indexes into the list. Index 1 is "Match", second in the tree's
  // own order rather than in row order.
  ASSERT_EQ(state["adjustments"].size(), 3u);
  EXPECT_EQ(state["adjustments"][1]["target_layer_ids"], (json::Value{3}));
}

// Pass Through needs a backend, transparent sources and backdrop mixing together. Three cases take
// away one of them each, and the last has all three.
TEST(GroupTreeState, PassThroughNeedsBothCapabilities) {
  struct Case {
    const char* name;
    bool backend, transparent, mixing;
    bool available;
  };
  const Case cases[] = {
      {"no compositor", false, true, true, false},
      {"no transparent sources", true, false, true, false},
      {"no backdrop mixing", true, true, false, false},
      {"both", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Document document = engine::create_blank_document(4, 4);
    // Without a backend there is nothing to set the two capabilities on, so the "no compositor"
    // case ignores its transparent and mixing values.
    if (c.backend) {
      auto backend = std::make_shared<engine::fixtures::TestBackend>();
      backend->capabilities.transparent = c.transparent;
      backend->capabilities.mixing = c.mixing;
      document.compositing.backend = backend;
    }
    EXPECT_EQ(build_group_tree_json(document)["pass_through_available"], c.available);
  }
}

TEST(GroupTreeState, ACorruptedTreeStopsAtTheDepthLimit) {
  BuiltinSession s;
  s.grow_to(2);
  engine::GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), group_item(1)};
  // Group 1 lists itself as a child, so a walk down the tree would not end without the depth
  // limit.
  tree.groups = {engine::Group{1, "Loop", true, 255, 0, engine::GroupCompositing::kIsolated,
                               {layer_item(2), group_item(1)}}};
  // Put in without the checks every real edit passes.
  s.document().layers.groups = tree;
  const json::Value state = build_group_tree_json(s.document());
  // The state is still built, with the error as a member. Layer 1 keeps its row, while group 1 and
  // the layer 2 inside it get none.
  EXPECT_EQ(state["tree_error"], "Group depth limit reached");
  ASSERT_EQ(state["rows"].size(), 1u);
  EXPECT_EQ(state["rows"][0]["id"], 1);
  // The group is still listed, but its layer ids are empty rather than the partial list with layer
  // 2 that the walk had reached.
  EXPECT_EQ(state["groups"][0]["layer_ids"], json::Value::array());
}

// The ids of the query's rows with their kinds and whether they matched.
std::vector<std::string> shown(const json::Value& answer) {
  std::vector<std::string> out;
  for (const json::Value& row : answer["rows"]) {
    out.push_back(row["kind"].get<std::string>() + " " + std::to_string(row["id"].get<std::uint64_t>()) +
                  (row["matched"].get<bool>() ? " matched" : " context"));
    EXPECT_EQ(row["context"], !row["matched"].get<bool>());
  }
  return out;
}

TEST(GroupQuery, WhatASearchShows) {
  struct Case {
    const char* name;
    bool adjustments;  // the adjustment document, else the group one
    json::Value args;
    bool filter_active;
    std::vector<std::string> rows;
    json::Value layers, groups, adjustment_ids;
  };
  // With no filter active all seven rows count as matched, yet matching_group_ids stays empty,
  // while the layer and adjustment lists are full.
  const std::vector<std::string> every_group_row = {"layer 5 matched",  "group 1 matched", "layer 4 matched",
                                                    "group 2 matched",  "layer 3 matched", "layer 2 matched",
                                                    "layer 1 matched"};
  const std::vector<std::string> every_adjustment_row = {
      "layer 3 matched", "adjustment 2 matched", "group 1 matched", "adjustment 3 matched",
      "layer 2 matched", "adjustment 1 matched", "layer 1 matched"};
  const json::Value none = json::Value::array();
  // Take "line" in the group document. Layer 4 "Ink line" and group 2 "Lines" match. Layer 3 is
  // context because its group matched, and group 1 is context because it holds matches. Layer 2
  // "Sky" is left out, since neither it nor its group matched. With "INK" group 1 matches itself,
  // so all its contents appear. Layer 4 passes the visible condition by its own flag, although its
  // group is hidden.
  const Case cases[] = {
      {"no conditions", false, json::Value::object(), false, every_group_row, {1, 2, 3, 4, 5}, none, none},
      {"an empty text", false, {{"query", ""}}, false, every_group_row, {1, 2, 3, 4, 5}, none, none},
      {"every adjustment matches no conditions", true, json::Value::object(), false, every_adjustment_row, {1, 2, 3},
       none, {1, 2, 3}},
      {"a group name in another case shows its contents and ancestors", false, {{"query", "INK"}}, true,
       {"group 1 matched", "layer 4 matched", "group 2 context", "layer 3 context", "layer 2 context"}, {4}, {1},
       none},
      {"a nested group's name", false, {{"query", "line"}}, true,
       {"group 1 context", "layer 4 matched", "group 2 matched", "layer 3 context"}, {4}, {2}, none},
      {"text with another condition matches no group", false, {{"query", "INK"}, {"visible", true}}, true,
       {"group 1 context", "layer 4 matched"}, {4}, none, none},
      {"adjustments match by name and visibility", true, {{"query", "o"}, {"visible", false}}, true,
       {"group 1 context", "adjustment 3 matched"}, none, none, {3}},
      {"a lock condition matches no adjustment", true, {{"locked", false}}, true,
       {"layer 3 matched", "group 1 context", "layer 2 matched", "layer 1 matched"}, {1, 2, 3}, none, none},
      // Unnamed layers show as "Layer 05" and the like, spaces included.
      {"a space is a search", false, {{"query", " "}}, true,
       {"layer 5 matched", "group 1 context", "layer 4 matched", "group 2 context", "layer 3 matched",
        "layer 1 matched"},
       {1, 3, 4, 5}, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case, so no case sees another's document.
    BuiltinSession s;
    if (c.adjustments) {
      build_adjustments(s);
    } else {
      build_groups(s);
    }
    const json::Value answer = s.ok("group.query", c.args);
    EXPECT_EQ(answer["filter_active"], c.filter_active);
    EXPECT_EQ(shown(answer), c.rows);
    EXPECT_EQ(answer["matching_layer_ids"], c.layers);
    EXPECT_EQ(answer["matching_group_ids"], c.groups);
    EXPECT_EQ(answer["matching_adjustment_ids"], c.adjustment_ids);
    // Both documents have seven rows: five layers and two groups, or three layers, one group and
    // three adjustments. The total counts them all, whatever the filter hides.
    EXPECT_EQ(answer["total"], 7);
    std::uint64_t matched = 0;
    // Counted from the expected rows, not from the answer, so the matched number is checked
    // independently. The "INK" case gives 2 out of its 5 rows.
    for (const std::string& row : c.rows) matched += row.ends_with("matched") ? 1u : 0u;
    EXPECT_EQ(answer["matched"], matched);
    EXPECT_EQ(answer["renderer_transparent"], true);
    EXPECT_EQ(answer["revision"], s.session.revision);
    // The document holds the active layer as an index into the records, whereas the answer gives
    // its id.
    EXPECT_EQ(answer["active_layer_id"], s.document().layers.records[s.document().layers.active].id);
    EXPECT_EQ(answer["drawing"], false);
  }
}

TEST(GroupQuery, RefusesWhatTheLayerQueryRefuses) {
  BuiltinSession s;
  build_groups(s);
  // A tab inside the text is refused, unlike the plain space searched for above, and the error
  // code is the one named after the layer query.
  EXPECT_EQ(s.refusal("group.query", {{"query", "a\tb"}}).code, "invalid_layer_query");
}

}  // namespace
}  // namespace tavelu::application
