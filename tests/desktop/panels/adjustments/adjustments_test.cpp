// The adjustment pieces: a filter type's amount range and default amounts,
// the provider choice, the binding label and the request of a pick (bound
// or placed by the destination rule), picks refused in free compositing,
// the controller's place among its siblings, the target list edits and its
// group and link shortcuts, and when Apply is allowed.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/liquify/layer_set_shortcuts.h"
#include "desktop/panels/adjustments/controller_pieces.h"
#include "desktop/panels/adjustments/creation_menu.h"
#include "desktop/panels/adjustments/provider_choices.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "support/builtin_registry.h"
#include "support/item_walk.h"

namespace tavelu::desktop::adjustments {
namespace {

using engine::FilterKind;
using json::Value;

// Builds the smallest descriptor these tests need: an image binding to "filter" whose defaults
// come from the second argument, and a parameter schema. The other fields hold plain placeholder
// text, so a result can differ between cases only through the schema, the defaults and the kind
// asked for.
plugins::NodeTypeDescriptor filter_type(Value schema, Value defaults = Value::object()) {
  plugins::NodeTypeDescriptor type;
  type.id = "plugin.filter";
  type.owner = "plugin";
  type.title = "Plugin Filter";
  type.category = "image";
  type.binding = plugins::ImageBinding{"filter", std::move(defaults)};
  type.parameters_schema = std::move(schema);
  return type;
}

// Wraps the limits of one parameter as an object schema with a single property, "amount". A key
// left out of the argument, such as "minimum", leaves that side for the kind's own limit to
// decide.
Value amount_schema(Value amount) {
  return Value{{"type", "object"}, {"properties", Value{{"amount", std::move(amount)}}}};
}

// The range is the overlap of two others: the kind's own, 0 to 1 for invert and grayscale and -1
// to 1 for the rest, and the schema's. A schema can narrow the kind's range but not widen it, and
// an empty overlap gives no value.
TEST(AdjustmentProviders, FilterAmountRanges) {
  using Range = std::optional<std::pair<float, float>>;
  struct Case {
    const char* name;
    Value schema;
    FilterKind kind;
    Range range;
  };
  // For brightness, a minimum of 0.5 raises -1 to 0.5 and keeps the upper 1. For contrast, a
  // maximum of 5 changes nothing. For grayscale, a maximum of -0.5 lies under the floor of 0, so
  // nothing is left.
  const std::vector<Case> cases = {
      {"no properties, invert", Value{{"type", "object"}}, FilterKind::invert, Range{{0.0f, 1.0f}}},
      {"no properties, grayscale", Value::object(), FilterKind::grayscale, Range{{0.0f, 1.0f}}},
      {"no properties, brightness", Value::object(), FilterKind::brightness, Range{{-1.0f, 1.0f}}},
      {"no properties, saturation", Value::object(), FilterKind::saturation, Range{{-1.0f, 1.0f}}},
      {"a maximum of 5", amount_schema({{"maximum", 5}}), FilterKind::contrast, Range{{-1.0f, 1.0f}}},
      {"a minimum of 0.5", amount_schema({{"minimum", 0.5}}), FilterKind::brightness, Range{{0.5f, 1.0f}}},
      {"a minimum below the floor", amount_schema({{"minimum", -3}}), FilterKind::invert, Range{{0.0f, 1.0f}}},
      {"minimum above maximum", amount_schema({{"minimum", 0.8}, {"maximum", 0.2}}), FilterKind::contrast,
       std::nullopt},
      {"a maximum below the floor", amount_schema({{"maximum", -0.5}}), FilterKind::grayscale, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(filter_amount_range(filter_type(c.schema), c.kind), c.range) << c.name;
}

// A default in the binding counts only for the kind that the binding names. Another kind gets its
// own starting amount, 1 for invert and 0 for brightness, even though the descriptor here carries
// 0.25.
TEST(AdjustmentProviders, DefaultAmountsAndAcceptedKinds) {
  const auto type = filter_type(Value{{"type", "object"}}, Value{{"filter", "contrast"}, {"amount", 0.25}});
  // 0.25 and 0.5 have exact float forms, so plain equality is enough here.
  EXPECT_EQ(filter_default_amount(type, FilterKind::contrast), 0.25f);
  EXPECT_EQ(filter_default_amount(type, FilterKind::invert), 1.0f);
  EXPECT_EQ(filter_default_amount(type, FilterKind::brightness), 0.0f);
  // Clamped into the range.
  const auto clamped = filter_type(amount_schema({{"maximum", 0.5}}), Value{{"filter", "invert"}, {"amount", 3}});
  // The default of 3 is over the schema's maximum of 0.5, so 0.5 comes back instead of a refusal.
  EXPECT_EQ(filter_default_amount(clamped, FilterKind::invert), 0.5f);
  // A schema that allows one filter name lists only that kind.
  const auto only = filter_type(Value{{"type", "object"},
                                      {"properties", Value{{"filter", Value{{"enum", Value::array({"grayscale"})}}}}}});
  // Kind 1 is grayscale. The loop runs to filter_kind_count, so a kind added later is also
  // expected to have no amount under this schema.
  for (std::uint32_t id = 0; id < engine::filter_kind_count; ++id)
    EXPECT_EQ(filter_default_amount(only, static_cast<FilterKind>(id)).has_value(), id == 1) << id;
}

// The compositing manifest's filter type: amounts from -1 to 1, inverting
// by default; invert and grayscale take no negative amount.
TEST(AdjustmentProviders, TheBuiltInFilterTypeOffersEveryKind) {
  // Uses the registered descriptor instead of a handmade one, so a change to the built-in defaults
  // or limits shows up here.
  const plugins::NodeTypeDescriptor& type = test::builtin_node_types().at("compositing.filter");
  using Range = std::pair<float, float>;
  const struct {
    FilterKind kind;
    Range range;
    float amount;
  } cases[] = {{FilterKind::invert, {0.0f, 1.0f}, 1.0f},
               {FilterKind::grayscale, {0.0f, 1.0f}, 1.0f},
               {FilterKind::brightness, {-1.0f, 1.0f}, 0.0f},
               {FilterKind::contrast, {-1.0f, 1.0f}, 0.0f},
               {FilterKind::saturation, {-1.0f, 1.0f}, 0.0f}};
  // Both calls return optionals compared with plain values, so a kind that is refused fails the
  // check just as a wrong number does.
  for (const auto& c : cases) {
    EXPECT_EQ(filter_amount_range(type, c.kind), c.range) << static_cast<int>(c.kind);
    EXPECT_EQ(filter_default_amount(type, c.kind), c.amount) << static_cast<int>(c.kind);
  }
}

// One draft goes through every choice in turn, so each step also checks that the effect left by
// the step before is gone. Keep the order when adding a step.
TEST(AdjustmentProviders, ChoosingAProviderReplacesTheEffect) {
  plugins::NodeTypeDescriptor levels;
  levels.id = "plugin.levels";
  levels.binding = plugins::ImageBinding{"levels", Value{{"parameters", Value{{"gamma", 1.5}}}}};
  // The draft starts with an HSL effect plus a filter kind and amount, so that each has something
  // to lose when levels are chosen.
  engine::AdjustmentBody draft;
  draft.node_type = "compositing.hsl";
  draft.hsl = engine::Hsl{10, 0, 0};
  draft.filter = 3;
  draft.amount = 0.5f;
  ASSERT_TRUE(choose_adjustment_provider(draft, levels));
  EXPECT_EQ(draft.node_type, "plugin.levels");
  EXPECT_FALSE(draft.hsl);
  ASSERT_TRUE(draft.levels);
  // The gamma is read from the "parameters" object nested in the binding's defaults.
  EXPECT_EQ(draft.levels->gamma, 1.5);
  // The filter kind and amount are plain values without an empty state, so they are expected to
  // return to zero.
  EXPECT_EQ(draft.filter, 0u);
  EXPECT_EQ(draft.amount, 0.0f);
  // Defaults that do not read leave the draft as it was.
  plugins::NodeTypeDescriptor broken = levels;
  // Here "parameters" is a string where the levels settings need an object.
  broken.binding = plugins::ImageBinding{"levels", Value{{"parameters", "none"}}};
  // The copy is taken before the failing call and compared as a whole, which also catches a draft
  // that was changed halfway before the failure.
  const engine::AdjustmentBody before = draft;
  EXPECT_FALSE(choose_adjustment_provider(draft, broken));
  EXPECT_EQ(draft, before);

  // The compositing manifest's types become their effects with their
  // defaults.
  const auto& builtin = test::builtin_node_types();
  ASSERT_TRUE(choose_adjustment_provider(draft, builtin.at("compositing.posterize")));
  EXPECT_EQ(draft.node_type, "compositing.posterize");
  EXPECT_EQ(draft.quantization, (engine::Quantization{engine::QuantizationEffect::posterize, 4}));
  EXPECT_FALSE(draft.levels);
  ASSERT_TRUE(choose_adjustment_provider(draft, builtin.at("compositing.hsl")));
  EXPECT_EQ(draft.hsl, (engine::Hsl{0, 0, 0}));
  ASSERT_TRUE(choose_adjustment_provider(draft, builtin.at("compositing.filter")));
  // Zero is also the kind for invert, so the amount of 1 on the next line is what shows that the
  // defaults were read and not merely reset.
  EXPECT_EQ(draft.filter, 0u);
  EXPECT_EQ(draft.amount, 1.0f);
  // The blend type is refused as a provider. The next line chooses levels again because the
  // channel checks below need a draft with a levels effect.
  EXPECT_FALSE(choose_adjustment_provider(draft, builtin.at("compositing.blend")));
  ASSERT_TRUE(choose_adjustment_provider(draft, levels));

  // The built-in levels type always writes its channels; another id does not.
  EXPECT_FALSE(levels_parameters_for_panel(draft)["parameters"].contains("channels"));
  // Only the type id changes between the two calls. The channels that then appear are neutral,
  // with a gamma of 1 and an output white of 255, although the draft's overall gamma is 1.5.
  draft.node_type = "compositing.levels";
  const Value channels = levels_parameters_for_panel(draft)["parameters"]["channels"];
  EXPECT_EQ(channels["red"]["gamma"], 1.0);
  EXPECT_EQ(channels["blue"]["output_white"], 255);
}

// Without a binding state the label counts the selection passed in. With one it counts the state's
// targets, so the 1 passed below has no effect, and the word "Selected" goes once the targets no
// longer match the other list.
TEST(AdjustmentCreation, BindingLabels) {
  EXPECT_EQ(binding_toggle_label(nullptr, 3), "Bind Selected Layers (3)");
  AdjustmentBindingState bound{{4, 5, 6}, {4, 5, 6}, 9, false};
  EXPECT_EQ(binding_toggle_label(&bound, 1), "Bind Selected Layers (3)");
  set_target(bound.target_ids, 5, false);
  EXPECT_EQ(binding_toggle_label(&bound, 1), "Bind Layers (2)");
}

// Removing takes out every copy of the id and keeps the order of the rest: 4, 7, 4, 9 becomes 7,
// 9. Adding puts the id at the end, so a layer removed and added again does not return to its old
// place.
TEST(AdjustmentCreation, TargetListEdits) {
  std::vector<std::uint64_t> targets{4, 7, 4, 9};
  set_target(targets, 4, false);
  EXPECT_EQ(targets, (std::vector<std::uint64_t>{7, 9}));
  set_target(targets, 4, true);
  EXPECT_EQ(targets, (std::vector<std::uint64_t>{7, 9, 4}));
}

// Runs a setup action and reports its name and error on failure. The fatal assertion leaves only
// this helper, so the calling test continues and needs its own checks on the state it depends on.
void run(App& app, const char* action, Value args) {
  auto answer = application::execute_action(app.session(), Action{action, std::move(args), {}}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
}

TEST(AdjustmentCreation, PicksBoundAndPlaced) {
  AppHarness harness("adjustment-creation");
  App& app = harness.start();
  run(app, "layer.add", Value::object());
  run(app, "layer.add", Value::object());
  // The reference is held across later actions, so the checks below read the document as each
  // action leaves it.
  engine::Document& document = app.session().document;
  // The document starts with one layer, and the two added make three.
  ASSERT_EQ(document.layers.records.size(), 3u);
  std::vector<std::uint64_t> ids;
  for (const auto& record : document.layers.records) ids.push_back(record.id);
  run(app, "layer.selection.set", Value{{"layer_ids", ids}});
  const std::vector<std::uint64_t> selected = engine::collect_selected_layer_ids(document);
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(binding_toggle_label(nullptr, selected.size()), "Bind Selected Layers (3)");

  const Value choice{{"node_type", "compositing.filter"}, {"parameters", Value{{"filter", "invert"}, {"amount", 1}}}};
  // Both lists start equal, and the state records the session's revision. The request is expected
  // to carry that revision on, tying the pick to the document the binding was made against.
  const AdjustmentBindingState bound{selected, selected, app.session().revision, false};
  // A bound request names its targets and leaves out the parent and index. With the mask flag
  // false the "mask_source" key is absent, not present and empty.
  const Action picked = adjustment_create_request(document, &bound, false, choice, std::nullopt, std::nullopt);
  EXPECT_EQ(picked.action, "adjustment.create");
  EXPECT_EQ(picked.expected_revision, app.session().revision);
  EXPECT_EQ(picked.args["target_layer_ids"], Value(selected));
  EXPECT_FALSE(picked.args.contains("parent_id"));
  EXPECT_FALSE(picked.args.contains("index"));
  EXPECT_FALSE(picked.args.contains("mask_source"));

  // Unbound, with the active layer at root position p: above it, at p + 1.
  run(app, "layer.select", Value{{"layer_id", ids[1]}});
  // With no binding state the place comes from the active layer: ids[1] is at root position 1, so
  // the index is 2 under parent 0, the root. No revision is expected, and the true flag adds the
  // selection as mask source.
  const Action placed = adjustment_create_request(document, nullptr, true, choice, std::nullopt, std::nullopt);
  EXPECT_EQ(placed.args["parent_id"], 0);
  EXPECT_EQ(placed.args["index"], 2);
  EXPECT_EQ(placed.args["mask_source"], "selection");
  EXPECT_EQ(placed.expected_revision, std::nullopt);
  // The request runs: a controller lands right above the layer.
  ASSERT_TRUE(application::execute_action(app.session(), adjustment_create_request(document, nullptr, false, choice,
                                                                                    std::nullopt, std::nullopt),
                                          true)
                  .ok());
  // Asserted because the next line reads through it.
  ASSERT_TRUE(document.layers.groups);
  EXPECT_EQ(document.layers.groups->adjustments.size(), 1u);
}

// The id of a filter button of the New Adjustment menu, under its type's
// id and its kind.
ImGuiID filter_button_id(const ImGuiWindow* window, const char* type, int kind, const char* label) {
  // Each hash seeds the next, starting from the window's id, as nested ImGui id scopes do. The
  // order type, kind, label must match the order in which the menu pushes its ids, or the button
  // is not found.
  ImGuiID seed = ImHashStr(type, 0, window->ID);
  seed = ImHashData(&kind, sizeof kind, seed);
  return ImHashStr(label, 0, seed);
}

// In free compositing the button is still drawn but disabled, so the test checks its state as well
// as the empty queue. A missing button would fail the lookup and not pass as a refusal.
TEST(AdjustmentCreation, FreeCompositingOffersNoPick) {
  struct Case {
    const char* name;
    bool linked;
    std::size_t queued;
  };
  const Case cases[] = {{"linked layer stack", true, 1}, {"free compositing", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelHarness panel(std::string("adjustment-menu-") + (c.linked ? "linked" : "free"), ImVec2(320, 700));
    App& app = panel.app();
    if (!c.linked) {
      // The smallest free graph: layer node 0 feeds input 0 of output node 1. The linked case
      // skips this and keeps the stack the document starts with.
      const Value free{{"enabled", true},
                       {"linked", false},
                       {"nodes", Value::array({Value{{"id", 0}, {"kind", "layer"}, {"index", 0}, {"position", {0, 0}}},
                                               Value{{"id", 1}, {"kind", "output"}, {"position", {240, 0}}}})},
                       {"edges", Value::array({Value{{"from", 0}, {"to", 1}, {"input", 0}}})}};
      run(app, "graph.set", Value{{"graph", free}});
    }
    // The menu only queues requests here and the test runs them later, so a pick can be counted
    // before it changes the document.
    std::vector<Action> pending;
    const ImGuiID binding = new_adjustment_state_id(app.session().document.identity);
    const auto body = panel.body([&](App& shown) { show_adjustment_creation_menu(shown, binding, pending); });
    // The window exists only after it has been drawn, so frames must run before the lookup by
    // name.
    panel.harness.ui.frames(2, body);
    // ImGui's free functions work on the current context, so the harness's own must be set before
    // the window is searched for.
    ImGui::SetCurrentContext(panel.harness.ui.context());
    const ImGuiWindow* window = ImGui::FindWindowByName("panel");
    ASSERT_NE(window, nullptr);
    const ImGuiID invert = filter_button_id(window, "compositing.filter", 0, "Invert");
    const auto items = test::walk_items(panel.harness.ui, body, window, 2.0f, 20.0f);
    ASSERT_TRUE(items.contains(invert));
    // Hover is worked out while a frame runs, so the pointer moves first and one frame follows
    // before the flag is read.
    panel.harness.ui.move_pointer(items.at(invert));
    panel.harness.ui.frame(body);
    EXPECT_EQ(panel.harness.ui.context()->HoveredIdDisabled, !c.linked);
    panel.harness.ui.click(items.at(invert));
    panel.harness.ui.frames(2, body);
    EXPECT_EQ(pending.size(), c.queued);
    // In the free case the queue is empty and this loop does nothing. In the linked case it shows
    // that the queued request is one the executor accepts.
    for (const Action& request : pending) {
      EXPECT_EQ(request.action, "adjustment.create");
      auto created = application::execute_action(app.session(), request, true);
      EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
    }
  }
}

// Links join layers 0 and 2 and the group holds 1 and 3. The sets share no layer, so the effect of
// one shortcut cannot be mistaken for the other's.
TEST(AdjustmentTargets, GroupAndLinkShortcuts) {
  AppHarness harness("adjustment-target-sets");
  App& app = harness.start();
  for (int i = 0; i < 3; ++i) run(app, "layer.add", Value::object());
  engine::Document& document = app.session().document;
  std::vector<std::uint64_t> ids;
  for (const auto& record : document.layers.records) ids.push_back(record.id);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_FALSE(layer_sets::has_groups(document));
  EXPECT_FALSE(layer_sets::has_links(document));
  run(app, "layer.links.set", Value{{"layer_ids", Value::array({ids[0], ids[2]})}, {"linked", true}});
  run(app, "group.create",
      Value{{"members", Value::array({Value{{"kind", "layer"}, {"id", ids[1]}}, Value{{"kind", "layer"}, {"id", ids[3]}}})},
            {"name", "Sky"}});
  ASSERT_TRUE(layer_sets::has_links(document));
  ASSERT_TRUE(layer_sets::has_groups(document));

  std::vector<std::uint64_t> targets{ids[1]};
  // An entry is enabled while at least one member is missing from the targets. The number in its
  // label counts all members: 2 here, although one is already listed.
  const auto groups = layer_sets::group_entries(document, targets);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].label, "Sky  \u00b7  2");
  EXPECT_TRUE(groups[0].enabled);
  // Only ids[3] is added, at the end, since ids[1] is already there. True reports that the list
  // changed.
  EXPECT_TRUE(layer_sets::append_missing(targets, groups[0].layer_ids));
  EXPECT_EQ(targets, (std::vector<std::uint64_t>{ids[1], ids[3]}));
  // Entries describe the targets they were built from, so they are built again after the edit.
  EXPECT_FALSE(layer_sets::group_entries(document, targets)[0].enabled);

  // The link set is touched only once one of its members is listed.
  EXPECT_FALSE(layer_sets::linked_layers_addable(document, targets));
  targets.push_back(ids[2]);
  EXPECT_TRUE(layer_sets::linked_layers_addable(document, targets));
  EXPECT_TRUE(layer_sets::add_linked_layers(document, targets));
  // ids[2] brings in its partner ids[0] at the end, and the earlier order stays.
  EXPECT_EQ(targets, (std::vector<std::uint64_t>{ids[1], ids[3], ids[2], ids[0]}));
  EXPECT_FALSE(layer_sets::linked_layers_addable(document, targets));
  // With the whole link set listed, a further call adds nothing and returns false.
  EXPECT_FALSE(layer_sets::add_linked_layers(document, targets));
}

// A given parent wins, and the controller goes after its last child. Otherwise it goes right after
// the active item among that item's siblings, and if the item cannot be placed the last argument
// is the index.
TEST(AdjustmentCreation, DestinationRule) {
  // Layer 4 names a parent, 99, that has no group entry, and layer 8 is absent altogether. The
  // root is written both as null and as 0 in the rows.
  const Value tree{
      {"roots", Value::array({Value{{"kind", "layer"}, {"id", 1}}, Value{{"kind", "group"}, {"id", 10}},
                              Value{{"kind", "adjustment"}, {"id", 20}}})},
      {"groups", Value::array({Value{{"id", 10},
                                     {"children", Value::array({Value{{"kind", "layer"}, {"id", 2}},
                                                                Value{{"kind", "layer"}, {"id", 3}}})}}})},
      {"rows", Value::array({Value{{"kind", "layer"}, {"id", 1}, {"parent_id", nullptr}},
                             Value{{"kind", "layer"}, {"id", 2}, {"parent_id", 10}},
                             Value{{"kind", "layer"}, {"id", 3}, {"parent_id", 10}},
                             Value{{"kind", "layer"}, {"id", 4}, {"parent_id", 99}},
                             Value{{"kind", "adjustment"}, {"id", 20}, {"parent_id", 0}}})}};
  using Place = std::pair<std::uint64_t, std::uint64_t>;
  // Group 10 has two children, so the end is index 2. Parent 77 has no entry, so its index is 0,
  // and the active layer is ignored in both.
  EXPECT_EQ(adjustment_destination(tree, 10, {false, 1}, 4), (Place{10, 2}));
  EXPECT_EQ(adjustment_destination(tree, 77, {false, 1}, 4), (Place{77, 0}));
  EXPECT_EQ(adjustment_destination(tree, std::nullopt, {false, 1}, 4), (Place{0, 1}));
  // Layer 2 is at position 0 in group 10, so the result is 1 there. The flag in the next line's
  // pair marks id 20 as an adjustment, at root position 2, which gives 3.
  EXPECT_EQ(adjustment_destination(tree, std::nullopt, {false, 2}, 4), (Place{10, 1}));
  EXPECT_EQ(adjustment_destination(tree, std::nullopt, {true, 20}, 4), (Place{0, 3}));
  // The parent from the row is kept even though its children are unknown, and only the index falls
  // back to 4. With no row at all, the next line falls back to the root as well.
  EXPECT_EQ(adjustment_destination(tree, std::nullopt, {false, 4}, 4), (Place{99, 4}));
  EXPECT_EQ(adjustment_destination(tree, std::nullopt, {false, 8}, 4), (Place{0, 4}));

  const auto place = controller_place(tree, 20);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->parent_id, 0u);
  EXPECT_EQ(place->index, 2u);
  // The count includes the controller itself, so index 2 of 3 is the last place.
  EXPECT_EQ(place->siblings, 3u);
  EXPECT_FALSE(controller_place(tree, 21));
}

// The first row meets every condition and each later row breaks exactly one, so a failure names
// the condition at fault. A name of only spaces and tabs counts as empty.
TEST(AdjustmentDraft, ApplyIsAllowed) {
  struct Case {
    const char* name;
    bool dirty, stale, invalid;
    const char* draft_name;
    bool contact, allowed;
  };
  const Case cases[] = {{"a dirty draft", true, false, false, "Levels 1", false, true},
                        {"a clean draft", false, false, false, "Levels 1", false, false},
                        {"a blank name", true, false, false, "  \t", false, false},
                        {"an empty name", true, false, false, "", false, false},
                        {"a stale draft", true, true, false, "Levels 1", false, false},
                        {"parameters that fail", true, false, true, "Levels 1", false, false},
                        {"during a contact", true, false, false, "Levels 1", true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(draft_apply_enabled(c.dirty, c.stale, c.invalid, c.draft_name, c.contact), c.allowed) << c.name;

  engine::AdjustmentBody draft;
  draft.name = "Brighter";
  // Opacity is held as a byte and sent as a fraction: 51 / 255 = 0.2.
  draft.opacity = 51;
  draft.node_type = "compositing.filter";
  draft.filter = 2;
  draft.amount = 0.25f;
  // Setting a target list is what makes the request's scope "targets".
  draft.target_layer_ids = std::vector<std::uint64_t>{3, 4};
  const Value args = build_adjustment_set_args(8, draft);
  EXPECT_EQ(args["adjustment_id"], 8);
  EXPECT_EQ(args["scope"], "targets");
  EXPECT_EQ(args["target_layer_ids"], Value::array({3, 4}));
  EXPECT_DOUBLE_EQ(args["opacity"].get<double>(), 0.2);
  // The whole object is compared, so a setting from another effect would fail it. Filter kind 2 is
  // sent by name, as "brightness".
  EXPECT_EQ(args["parameters"], (Value{{"filter", "brightness"}, {"amount", 0.25}}));
}

}  // namespace
}  // namespace tavelu::desktop::adjustments
