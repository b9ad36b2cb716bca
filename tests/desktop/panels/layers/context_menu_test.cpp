// The layer row menu's enable table and requests, the shared entries and
// the display labels, over small hand-built documents.

#include "desktop/panels/layers/context_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/requests.h"
#include "layer_documents.h"

namespace tavelu::desktop {
namespace {

using testing::group_item;
using testing::layer_item;
using testing::layer_document;

// Treats each action as registered and leaves the other facts at their defaults, so a test sees
// only the effect of the document and of the facts it sets itself.
LayerMenuFacts all_registered() {
  LayerMenuFacts facts;
  facts.registered = [](std::string_view) { return true; };
  return facts;
}

// Returns the first entry with that label, or null. The pointer goes into the vector passed in:
// with a temporary list it may be used only within the same expression.
const MenuEntryModel* find(const std::vector<MenuEntryModel>& entries, std::string_view label) {
  for (const MenuEntryModel& entry : entries)
    if (entry.label == label) return &entry;
  return nullptr;
}

// The labels of the enabled (or disabled) buttons among `labels`.
std::set<std::string> with_state(const std::vector<MenuEntryModel>& entries, bool enabled,
                                 const std::vector<std::string>& labels) {
  std::set<std::string> found;
  for (const std::string& label : labels) {
    const MenuEntryModel* entry = find(entries, label);
    // A missing label fails the test but does not stop it, and the label joins neither the enabled
    // nor the disabled set. Asking for disabled entries therefore can't mistake an absent entry
    // for a disabled one.
    if (entry == nullptr) {
      ADD_FAILURE() << "no entry " << label;
      continue;
    }
    if (entry->enabled == enabled) found.insert(label);
  }
  return found;
}

TEST(LayerContextMenu, LimitsOfTheStack) {
  const std::vector<std::string> adding = {"New Layer Below", "New Flats Layer", "Duplicate Layer",
                                           "Layer via Copy",  "Layer via Cut",   "Stamp Visible"};
  engine::Document full = layer_document(16);
  // With a selection present, Layer via Cut can be disabled only by the layer count and not for
  // want of a selection.
  full.selection.current = std::make_shared<engine::SelectionWire>();
  EXPECT_EQ(with_state(layer_menu_entries(full, 3, all_registered()), false, adding),
            std::set<std::string>(adding.begin(), adding.end()));
  // One layer fewer with the same selection enables all six, which pins the limit at 16 layers.
  engine::Document roomy = layer_document(15);
  roomy.selection.current = full.selection.current;
  EXPECT_TRUE(with_state(layer_menu_entries(roomy, 3, all_registered()), false, adding).empty());

  // A single layer has no place to move to, nothing below it to merge into, and can't be deleted.
  const std::vector<std::string> moving = {"Move Layer Up", "Move Layer Down", "Delete Layer", "Merge Down"};
  EXPECT_EQ(with_state(layer_menu_entries(layer_document(1), 0, all_registered()), false, moving),
            std::set<std::string>(moving.begin(), moving.end()));

  // 16 layers of 2048 × 2048 are exactly 64 Mi pixels; of 2049 × 2049 more.
  engine::Document large = layer_document(15);
  // The layer about to be added counts too. Fifteen layers of 2049 × 2049 alone are 62,976,015
  // pixels, below 64 Mi (67,108,864); the sixteenth brings them to 67,174,416.
  large.width = large.height = 2048;
  EXPECT_TRUE(find(layer_menu_entries(large, 0, all_registered()), "New Layer Below")->enabled);
  large.width = large.height = 2049;
  EXPECT_FALSE(find(layer_menu_entries(large, 0, all_registered()), "New Layer Below")->enabled);
}

TEST(LayerContextMenu, FlipsAndRotationsOverSeveralTargets) {
  engine::Document document = layer_document(4);
  document.layers.active = 3;
  document.layers.selected_ids = {2, 4};
  const std::vector<std::string> turns = {"Flip Layer Horizontally", "Flip Layer Vertically", "Rotate Layer 180°",
                                          "Rotate Layer 90° Clockwise", "Rotate Layer 90° Counterclockwise"};
  // Row index 3 is layer 4, which belongs to the selection, so the entries act on layers 2 and 4.
  // With several targets the quarter turns are disabled, while the flips and the half turn stay
  // enabled.
  const auto entries = layer_menu_entries(document, 3, all_registered());
  EXPECT_EQ(with_state(entries, true, turns),
            (std::set<std::string>{"Flip Layer Horizontally", "Flip Layer Vertically", "Rotate Layer 180°"}));
  const std::vector<std::uint64_t> targets = layer_menu_targets(document, 3);
  EXPECT_EQ(targets, (std::vector<std::uint64_t>{2, 4}));
  // The entry's own request is turned into one layer.batch that names the action and lists the
  // targets, instead of one request per layer.
  const Action flip = rewrite_for_targets(*find(entries, "Flip Layer Vertically")->request, targets);
  EXPECT_EQ(flip.action, "layer.batch");
  EXPECT_EQ(flip.args, json::Value::parse(R"({"action":"layer.flip_vertical","layer_ids":[2,4],"args":{}})"));
  // The plural labels and the count stand in the menu.
  ASSERT_NE(find(entries, "Show Selected Layers"), nullptr);
  ASSERT_NE(find(entries, "Delete Selected Layers"), nullptr);
  EXPECT_NE(find(entries, "2 selected"), nullptr);

  // Record 1 is layer 2, not the row the menu was opened on: one position-locked target is enough
  // to disable the turns for all of them.
  document.layers.records[1].position_locked = true;
  EXPECT_TRUE(with_state(layer_menu_entries(document, 3, all_registered()), true, turns).empty());
}

TEST(LayerContextMenu, TargetsAndTheirRequests) {
  engine::Document document = layer_document(4);
  document.layers.active = 3;
  document.layers.selected_ids = {2, 4};
  // A row outside the selection acts alone, with singular labels.
  const auto alone = layer_menu_entries(document, 0, all_registered());
  // Row index 0 is layer 1, which is not in {2, 4}, so the selection is ignored for it.
  EXPECT_EQ(layer_menu_targets(document, 0), std::vector<std::uint64_t>{1});
  EXPECT_NE(find(alone, "Duplicate Layer"), nullptr);
  EXPECT_EQ(find(alone, "Show Selected Layers"), nullptr);
  EXPECT_EQ(find(alone, "Review Selected Merge…"), nullptr);

  // Targets at indexes 1 and 3 of 4: up to 2, down to 0.
  const auto entries = layer_menu_entries(document, 3, all_registered());
  const std::vector<std::uint64_t> targets = {2, 4};
  const MenuEntryModel* up = find(entries, "Move Selected Layers Up");
  const MenuEntryModel* down = find(entries, "Move Selected Layers Down");
  ASSERT_TRUE(up->enabled && down->enabled);
  EXPECT_EQ(rewrite_for_targets(*up->request, targets).args,
            json::Value::parse(R"({"action":"layer.move","layer_ids":[2,4],"args":{"to":2}})"));
  EXPECT_EQ(rewrite_for_targets(*down->request, targets).args,
            json::Value::parse(R"({"action":"layer.move","layer_ids":[2,4],"args":{"to":0}})"));
  EXPECT_NE(find(entries, "Review Selected Merge…"), nullptr);
  EXPECT_EQ(find(entries, "Merge Selected Layers")->request->action, "layer.merge_selected");

  document.layers.active = 2;
  document.layers.selected_ids = {3, 4};
  // Layers 3 and 4 are already the two topmost of four, so the block has no higher place.
  EXPECT_FALSE(find(layer_menu_entries(document, 2, all_registered()), "Move Selected Layers Up")->enabled);

  LayerMenuFacts unregistered = all_registered();
  // An entry whose action is not registered is left out of the list, not shown disabled.
  unregistered.registered = [](std::string_view action) { return action != "layer.merge_selected.open"; };
  // Row index 2 is layer 3, so there are still two targets and the missing entry can't be put down
  // to a single one.
  document.layers.selected_ids = {1, 3};
  EXPECT_EQ(find(layer_menu_entries(document, 2, unregistered), "Review Selected Merge…"), nullptr);
}

TEST(LayerContextMenu, ReferenceSelectionAndContact) {
  engine::Document document = layer_document(3);
  LayerMenuFacts facts = all_registered();
  // The reference is given by layer id, while menus are asked for by row index: id 2 is row 1.
  // That row offers to clear the reference, and another row offers to take its place.
  facts.reference_layer = 2;
  auto entries = layer_menu_entries(document, 1, facts);
  const MenuEntryModel* clear = find(entries, "Clear Line Art Reference");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->request->action, "painting.reference.clear");
  EXPECT_EQ(clear->request->args, json::Value::object());
  EXPECT_EQ(find(layer_menu_entries(document, 0, facts), "Use as Line Art")->request->args,
            json::Value::parse(R"({"layer_id":1})"));

  // Without an active selection only the cut waits.
  EXPECT_FALSE(find(entries, "Layer via Cut")->enabled);
  EXPECT_TRUE(find(entries, "Layer via Copy")->enabled);
  // The transfer step carries no layer id, so the select step has to come first to point it at
  // layer 2. The steps run as one atomic request.
  EXPECT_EQ(find(entries, "Layer via Copy")->request->args,
            json::Value::parse(R"({"atomic":true,"steps":[{"id":"select","action":"layer.select","args":{"layer_id":2}},
                                  {"id":"transfer","action":"layer.via_copy","args":{}}]})"));

  facts.contact_idle = false;
  // Assigning a new list ends the life of the old entries, so the pointer `clear` must not be used
  // from here on.
  entries = layer_menu_entries(document, 1, facts);
  // While a contact is under way these three entries and the pixel selection are disabled, but
  // Duplicate Layer stays enabled.
  EXPECT_EQ(with_state(entries, false, {"New Layer Below", "New Flats Layer", "Clear Line Art Reference"}).size(), 3u);
  EXPECT_TRUE(find(entries, "Duplicate Layer")->enabled);
  EXPECT_FALSE(find(entries, "Select Painted Pixels")->enabled);

  facts.contact_idle = true;
  facts.brush_color = "#112233";
  facts.brush_opacity = 0.5f;
  entries = layer_menu_entries(document, 1, facts);
  // Step 1 is the fill itself and takes colour and opacity from the facts. The opacity 0.5 is
  // exact as a float, so it equals the parsed JSON number.
  EXPECT_EQ(find(entries, "Fill with Foreground")->request->args["steps"][1],
            json::Value::parse(R"({"id":"fill","action":"layer.fill_color","args":{"color":"#112233","opacity":0.5}})"));
  // A transform step carries no arguments at all.
  EXPECT_FALSE(find(entries, "Rotate Layer 180°")->request->args["steps"][1].contains("args"));
}

// Layer 1 is alpha locked. Merge Down on row 1 would merge into it and is disabled; on row 2 it
// merges into layer 2 and is enabled. Merge Visible and Flatten Image take in layer 1 from any
// row.
TEST(LayerContextMenu, MergeEnablesFollowTheLocks) {
  engine::Document document = layer_document(3);
  document.layers.records[0].alpha_locked = true;
  auto entries = layer_menu_entries(document, 1, all_registered());
  EXPECT_FALSE(find(entries, "Merge Down")->enabled);
  EXPECT_FALSE(find(entries, "Merge Visible")->enabled);
  EXPECT_FALSE(find(entries, "Flatten Image")->enabled);
  EXPECT_TRUE(find(layer_menu_entries(document, 2, all_registered()), "Merge Down")->enabled);
  // A hidden locked layer does not hold Merge Visible back.
  document.layers.rasters[0].visible = 0;
  EXPECT_TRUE(find(layer_menu_entries(document, 2, all_registered()), "Merge Visible")->enabled);
  // With layers 1 and 2 hidden only layer 3 is visible, which leaves nothing to merge it with.
  document.layers.rasters[1].visible = 0;
  EXPECT_FALSE(find(layer_menu_entries(document, 2, all_registered()), "Merge Visible")->enabled);
}

// Selecting painted pixels needs the first flag set, the second clear and at least one target, and
// a pixel lock does not matter to it. Liquify refuses a pixel-locked target as well as an empty
// list.
TEST(LayerSharedEntries, PaintedPixelsAndLiquify) {
  engine::Document document = layer_document(3);
  document.layers.records[1].pixel_locked = true;
  const std::vector<std::uint64_t> none;
  const std::vector<std::uint64_t> locked = {2};
  const std::vector<std::uint64_t> plain = {1, 3};
  EXPECT_FALSE(layer_alpha_selection_entry(document, true, false, "x", none).enabled);
  EXPECT_TRUE(layer_alpha_selection_entry(document, true, false, "x", locked).enabled);
  EXPECT_FALSE(layer_alpha_selection_entry(document, true, true, "x", locked).enabled);
  EXPECT_FALSE(layer_alpha_selection_entry(document, false, false, "x", locked).enabled);
  EXPECT_FALSE(liquify_open_entry(document, "x", none).enabled);
  EXPECT_FALSE(liquify_open_entry(document, "x", locked).enabled);
  const MenuEntryModel open = liquify_open_entry(document, "x", plain);
  EXPECT_TRUE(open.enabled);
  // The tooltip names the targets one per line, while the request carries their ids.
  EXPECT_EQ(open.tooltip_lines, (std::vector<std::string>{"Layer 01", "Layer 03"}));
  EXPECT_EQ(open.request->args, json::Value::parse(R"({"layer_ids":[1,3]})"));
  // Hidden through its group.
  document.compositing.installed.effective_visibility[2] = 0;
  // Index 2 is layer 3. Its own visible flag is unchanged; the effective visibility decides, and
  // one hidden target disables the entry for both.
  EXPECT_FALSE(liquify_open_entry(document, "x", plain).enabled);
}

// The index in the arguments counts the parent's children without the moved items. Moving 2 and 3
// up in {2, 3, 4} leaves {4}, so index 1 puts them above 4. Layer 1 moved up leaves {10, 5, 11},
// and index 1 puts it past group 10 rather than inside it.
TEST(LayerSharedEntries, GroupMoveArguments) {
  // Root: layer 1, group 10 (layers 2, 3, 4), layer 5; group 11 holds layer 6.
  engine::Document document = layer_document(6);
  engine::GroupTree tree;
  tree.roots = {layer_item(1), group_item(10), layer_item(5), group_item(11)};
  tree.groups = {testing::group(10, "G", {layer_item(2), layer_item(3), layer_item(4)}),
                 testing::group(11, "H", {layer_item(6)})};
  document.layers.groups = tree;
  // Keeps the next group id above the ids 10 and 11 used by hand here.
  document.layers.next_group_id = 12;
  struct Case {
    const char* name;
    std::vector<std::uint64_t> ids;
    bool up;
    const char* args;  // null: nothing
  };
  const Case cases[] = {
      {"the two lowest of a group, down", {2, 3}, false, nullptr},
      {"the two lowest of a group, up", {2, 3}, true, R"({"items":[{"kind":"layer","id":2},{"kind":"layer","id":3}],"parent_id":10,"index":1})"},
      {"the topmost of a group, up", {4}, true, nullptr},
      {"a root layer, up", {1}, true, R"({"items":[{"kind":"layer","id":1}],"parent_id":0,"index":1})"},
      {"a root layer, down", {5}, false, R"({"items":[{"kind":"layer","id":5}],"parent_id":0,"index":1})"},
      {"under different parents", {1, 2}, true, nullptr},
      {"no ids", {}, true, nullptr},
      {"an unknown layer", {9}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto args = group_move_arguments(document, c.ids, c.up);
    if (c.args == nullptr) {
      // The message is evaluated only when the check fails, that is when args holds a value, so
      // the dereference does not meet an empty optional.
      EXPECT_FALSE(args.has_value()) << *args;
    } else {
      ASSERT_TRUE(args.has_value());
      EXPECT_EQ(*args, json::Value::parse(c.args));
    }
  }
  // The only two children of a group go nowhere.
  document.layers.groups->groups[0].children = {layer_item(2), layer_item(3)};
  document.layers.groups->roots.push_back(layer_item(4));
  EXPECT_FALSE(group_move_arguments(document, std::vector<std::uint64_t>{2, 3}, true).has_value());
}

// The routines over JSON lists of hierarchy entries skip what is not an
// entry: other kinds, ids that are no unsigned integers, other values.
TEST(LayerSharedEntries, EntryListRoutines) {
  EXPECT_EQ(layer_entries_json(std::vector<std::uint64_t>{3, 5}),
            json::Value::parse(R"([{"kind":"layer","id":3},{"kind":"layer","id":5}])"));
  EXPECT_EQ(layer_entries_json(std::vector<std::uint64_t>{}), json::Value::array());

  // Indexes 0, 1 and 6 carry the id 4, but only index 1 is of kind "layer". Of the three sevens,
  // one is text and one is negative, so only index 5 counts.
  const json::Value list = json::Value::parse(
      R"([{"kind":"group","id":4},{"kind":"layer","id":4},"layer",{"kind":"layer","id":"7"},{"kind":"layer","id":-7},)"
      R"({"kind":"layer","id":7},{"id":4}])");
  // The second argument is the index the search starts from. The kind is not looked at, so the
  // group at 0 and the entry without a kind at 6 are found too.
  EXPECT_EQ(find_entry_with_id(list, 0, 4), std::optional<std::size_t>(0));
  EXPECT_EQ(find_entry_with_id(list, 1, 4), std::optional<std::size_t>(1));
  EXPECT_EQ(find_entry_with_id(list, 2, 4), std::optional<std::size_t>(6));
  EXPECT_EQ(find_entry_with_id(list, 2, 7), std::optional<std::size_t>(5));
  EXPECT_EQ(find_entry_with_id(list, 0, 9), std::nullopt);
  // A value that is not a list gives no match.
  EXPECT_EQ(find_entry_with_id(json::Value::object(), 0, 4), std::nullopt);

  // Here the kind must be "layer", which leaves out indexes 0 and 6. The positions come in the
  // order of the list, not of the ids asked for: {7, 4} gives 1 and then 5.
  EXPECT_EQ(collect_layer_entry_positions(list, std::vector<std::uint64_t>{4}), std::vector<std::size_t>{1});
  EXPECT_EQ(collect_layer_entry_positions(list, std::vector<std::uint64_t>{7, 4}), (std::vector<std::size_t>{1, 5}));
  EXPECT_TRUE(collect_layer_entry_positions(list, std::vector<std::uint64_t>{9}).empty());
}

TEST(LayerDisplayLabels, NamesIdsAndTheDirectParent) {
  // The id is added only to a label that another layer shares. A layer without a name gets one
  // from its position, counted from 1, and that text takes part in the comparison: index 2 shows
  // "Layer 03" and clashes with the real name at index 3.
  engine::Document document = layer_document(5);
  auto& records = document.layers.records;
  records[0].name = "Sky";
  records[0].id = 4;
  records[1].name = "Sky";
  records[1].id = 9;
  records[3].name = "Layer 03";  // the same text as the unnamed layer at position 2
  records[3].id = 7;
  records[4].name = "Ink";
  EXPECT_EQ(layer_display_label(document, 0), "Sky  #4");
  EXPECT_EQ(layer_display_label(document, 1), "Sky  #9");
  EXPECT_EQ(layer_display_label(document, 2), "Layer 03  #3");
  EXPECT_EQ(layer_display_label(document, 3), "Layer 03  #7");
  EXPECT_EQ(layer_display_label(document, 4), "Ink");

  engine::GroupTree tree;
  // The items use the ids set above, not positions. Layer 5 sits in "Face", which is inside
  // "Head"; only the direct parent goes before the name, and layers at the root get no prefix.
  tree.roots = {layer_item(4), layer_item(9), layer_item(3), layer_item(7), group_item(1)};
  tree.groups = {testing::group(1, "Head", {group_item(2)}), testing::group(2, "Face", {layer_item(5)})};
  document.layers.groups = tree;
  EXPECT_EQ(layer_display_label(document, 4), "Face / Ink");
  EXPECT_EQ(layer_display_label(document, 0), "Sky  #4");
  // A parent without a name still leaves its separator, so the layer can be told from one at the
  // root.
  document.layers.groups->groups[1].name.clear();
  EXPECT_EQ(layer_display_label(document, 4), " / Ink");

  EXPECT_EQ(layer_display_label(layer_document(1), 0), "Layer 01");
}

}  // namespace
}  // namespace tavelu::desktop
