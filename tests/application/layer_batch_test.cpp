// One layer action over several layers: the request reader, the checks made
// before any layer changes, each batched action with the selection it
// leaves, one undo step for the whole batch, and a batch whose later child
// fails leaving the document exactly as it was, at the top level and nested
// inside a native action's own call.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application/layer_batch/layer_batch.h"
#include "application/session/painting_contact.h"
#include "application/session/session_snapshot.h"
#include "builtin_session.h"
#include "engine/composition/derivation.h"
#include "engine/document/pixel_writes.h"
#include "engine/edit_round_trip.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// The ids are turned into a JSON value on their own, so that an empty list still arrives as a
// list. The "no ids" row depends on this: it expects the error about the number of ids, not the
// one about their type.
json::Value batch(std::string_view action, std::vector<std::uint64_t> ids, json::Value args = json::Value::object()) {
  return json::Value{{"action", action}, {"layer_ids", json::Value(ids)}, {"args", std::move(args)}};
}

// The planes and the compact Composition text: what "unchanged" means.
std::string state_hash(const engine::Document& document) {
  // Joins both parts into one string, so a single comparison catches a changed pixel as well as a
  // changed composition. History counts and the revision are compared separately where they
  // matter.
  return engine::fixtures::planes_digest(document) + " " +
         engine::fixtures::composition_text(engine::snapshot_document_state(document));
}

std::vector<bool> visibility(const engine::Document& document) {
  std::vector<bool> out;
  for (const engine::Raster& raster : document.layers.rasters) out.push_back(raster.visible != 0);
  return out;
}

// The check and the reader must give the same error for the same bad request. The rows cover the
// shape of the record first, then the action, then the ids, and last the arguments meant for the
// child action.
TEST(LayerBatchRequest, Reader) {
  struct Case {
    const char* name;
    json::Value args;
    std::optional<ActionError> error;
  };
  const ActionError ids{"invalid_layer_batch", "Supply between one and sixteen unique layer IDs"};
  // Holds the ids 1 to 17, which are distinct and nonzero, so the number of ids is the one rule
  // broken.
  std::vector<std::uint64_t> seventeen(17);
  for (std::uint64_t k = 0; k < 17; ++k) seventeen[k] = k + 1;
  // The array form gives action, layer_ids and args by position. 4294967296 is 2 to the power 32,
  // one more than the largest 32-bit id, and is refused with the same message as 0 or a repeated
  // id. A layer_id in args is refused because the batch itself supplies the target.
  const Case cases[] = {
      {"an object", batch("layer.set", {2, 1}, {{"visible", false}}), std::nullopt},
      {"the array form", json::Value::array({"layer.clear", {1}, json::Value::object()}), std::nullopt},
      {"no args", {{"action", "layer.delete"}, {"layer_ids", {1}}}, std::nullopt},
      {"not a record", 5, ActionError{"invalid_layer_batch", "invalid type: integer `5`, expected struct Batch"}},
      {"another key", {{"action", "layer.set"}, {"layer_ids", {1}}, {"extra", 1}},
       ActionError{"invalid_layer_batch", "unknown field `extra`, expected one of `action`, `layer_ids`, `args`"}},
      {"no action", {{"layer_ids", {1}}}, ActionError{"invalid_layer_batch", "missing field `action`"}},
      {"ids that are no list", {{"action", "layer.set"}, {"layer_ids", "1"}},
       ActionError{"invalid_layer_batch", "invalid type: string \"1\", expected a sequence"}},
      {"a negative id", {{"action", "layer.set"}, {"layer_ids", {-1}}},
       ActionError{"invalid_layer_batch", "invalid value: integer `-1`, expected u64"}},
      {"an action it does not batch", batch("layer.rename", {1}),
       ActionError{"invalid_layer_batch", "The requested action is not a supported layer batch operation"}},
      {"no ids", batch("layer.set", {}), ids},
      {"seventeen ids", batch("layer.set", seventeen), ids},
      {"id 0", batch("layer.set", {0}), ids},
      {"an id twice", batch("layer.set", {2, 2}), ids},
      {"an id past 32 bits", batch("layer.set", {4294967296}), ids},
      {"a translation without dy", batch("layer.translate", {1}, {{"dx", 1}}),
       ActionError{"invalid_arguments", "args is missing dy"}},
      {"a target inside the batch's arguments", batch("layer.set", {1}, {{"layer_id", 1}}),
       ActionError{"invalid_arguments", "args has unknown field: layer_id"}},
      {"arguments for a clear", batch("layer.clear", {1}, {{"to", 1}}),
       ActionError{"invalid_arguments", "args has unknown field: to"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status checked = check_layer_batch_arguments(c.args);
    if (c.error) {
      // The reader runs a second time on refused requests to show that it fails by itself, and not
      // just through the check.
      const auto read = read_layer_batch_request(c.args);
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), *c.error);
      EXPECT_EQ(checked.error(), *c.error);
    } else {
      EXPECT_TRUE(checked.ok()) << checked.error().message;
    }
  }
  // The target replaces what the arguments say for the actions that name one.
  const Batch moves = read_layer_batch_request(batch("layer.move", {1}, {{"to", 2}})).value();
  // A move child names its layer, so target 4 is added beside the destination. A clear child gets
  // empty arguments, with no layer_id in them.
  EXPECT_EQ(batch_child_arguments(moves, 4), (json::Value{{"to", 2}, {"layer_id", 4}}));
  const Batch clears = read_layer_batch_request(batch("layer.clear", {1})).value();
  EXPECT_EQ(batch_child_arguments(clears, 4), json::Value::object());
}

// The targets are listed as 3, 1 to show that the order of the request doesn't matter to the
// outcome. Two children run, yet the history, the revision and the event log each grow by one.
TEST(LayerBatch, HidingTwoLayersIsOneStep) {
  BuiltinSession s;
  s.grow_to(3);
  s.paint_patterns(2);
  const std::string before = state_hash(s.document());
  // The display is compared separately from the document, so an undo that restored the layers but
  // left the old picture on show would be caught.
  const std::string display = s.display_digest();
  const auto undo = s.document().history.undo.count;
  const auto revision = s.session.revision;
  const auto events = s.session.events.latest();
  const json::Value state = s.ok("layer.batch", batch("layer.set", {3, 1}, {{"visible", false}}));
  EXPECT_EQ(visibility(s.document()), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(state["layers"][0]["visible"], false);
  EXPECT_EQ(s.document().history.undo.count, undo + 1);
  EXPECT_EQ(s.session.revision, revision + 1);
  // Only the batch is logged, not its children.
  EXPECT_EQ(s.session.events.latest(), events + 1);
  // The active layer and the selection are the ones it found.
  EXPECT_EQ(s.document().layers.active, 2u);
  s.ok("history.undo");
  EXPECT_EQ(state_hash(s.document()), before);
  EXPECT_EQ(s.display_digest(), display);
  // The redo must hide both layers again in one go, which shows that the step holds the whole
  // batch and not its last child.
  s.ok("history.redo");
  EXPECT_EQ(visibility(s.document()), (std::vector<bool>{false, true, false}));
}

TEST(LayerBatch, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    // A std::function and not a plain function pointer, because the preparations made by `locked`
    // capture their index and flag.
    std::function<void(BuiltinSession&)> prepare;
    json::Value args;
    ActionError error;
  };
  // Sets the lock straight on the record, so it adds no undo step. It takes an index, not an id:
  // locked(1, true) locks layer 2, the second target of its row, and locked(3, false) locks layer
  // 4.
  const auto locked = [](std::uint64_t index, bool alpha) {
    return [index, alpha](BuiltinSession& s) {
      engine::LayerRecord& record = s.document().layers.records[index];
      (alpha ? record.alpha_locked : record.pixel_locked) = true;
    };
  };
  const auto nothing = [](BuiltinSession&) {};
  // A destination counts positions in the stack without the targets. Taking two of five leaves
  // three layers, so 3 is the highest destination and 4 is refused. In the group row layers 2 and
  // 3 belong together, and moving layer 2 to the top would separate them.
  const Case cases[] = {
      {"an id that names no layer", nothing, batch("layer.set", {1, 9}, {{"visible", false}}),
       {"invalid_layer", "A batch layer ID does not exist"}},
      {"delete every layer", nothing, batch("layer.delete", {1, 2, 3, 4, 5}),
       {"layer_edit", "The final layer cannot be deleted"}},
      {"a destination past what remains", nothing, batch("layer.move", {1, 2}, {{"to", 4}}),
       {"invalid_layer", "Batch destination exceeds the remaining layer stack"}},
      {"a move that tears a group apart",
       [](BuiltinSession& s) { s.group_layers(1, 2); }, batch("layer.move", {2}, {{"to", 4}}),
       {"group_boundary", "Raster move would split a group subtree; move or reparent a tree item instead"}},
      {"clearing locked transparency", locked(1, true), batch("layer.clear", {1, 2}),
       {"alpha_locked", "The batch would change locked layer transparency"}},
      {"clearing locked pixels", locked(3, false), batch("layer.clear", {1, 4}),
       {"pixel_locked", "Unlock layer pixels before editing them"}},
      {"a transform the native paint plugin has not registered", nothing,
       batch("layer.translate", {1}, {{"dx", 1}, {"dy", 0}}), {"unknown_action", "layer.translate"}},
      {"a mode the missing compositor would need",
       [](BuiltinSession& s) { s.document().compositing.backend = nullptr; },
       batch("layer.set", {1}, {{"blend_mode", "color_burn"}}),
       {"blend_mode_unavailable", "The compositor does not support this blend mode"}},
      {"any mode but normal without a compositor",
       [](BuiltinSession& s) { s.document().compositing.backend = nullptr; },
       batch("layer.set", {1}, {{"blend_mode", "multiply"}}),
       {"layer_properties", "Layer compositor library is not loaded"}},
      {"during a contact",
       [](BuiltinSession& s) { s.session.contact.recording = capture_atomic_snapshot(s.session, false); },
       batch("layer.set", {1}, {{"visible", false}}), {"stroke_active", "Finish the current contact before a layer batch"}},
      {"an id twice", nothing, batch("layer.set", {2, 2}),
       {"invalid_layer_batch", "Supply between one and sixteen unique layer IDs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(5);
    s.paint_patterns(7);
    c.prepare(s);
    // Taken after the row's preparation, so locks, groups and a missing compositor belong to the
    // state that must survive the refusal.
    const std::string before = state_hash(s.document());
    const auto undo = s.document().history.undo.count;
    const auto revision = s.session.revision;
    EXPECT_EQ(s.refusal("layer.batch", c.args), c.error);
    EXPECT_EQ(state_hash(s.document()), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
    EXPECT_EQ(s.session.revision, revision);
  }
}

// The mask belongs to layer 1 while the batch would hide layer 2. It is refused even so, which
// means that the document as a whole is judged and not just the targets.
TEST(LayerBatch, DocumentsItDoesNotEditAreRefusedBeforeIt) {
  BuiltinSession s;
  s.grow_to(2);
  engine::Document& d = s.document();
  const engine::MaskMetadata mask = engine::allocate_mask_metadata(d.masks.state, {engine::MaskOwnerKind::kLayer, 1});
  d.masks.state.items.push_back(mask);
  engine::MaskPlane plane;
  plane.samples = engine::MaskPlane::Uniform{255};
  // The plane carries the id of the metadata made above, and this ties the two together.
  plane.id = mask.id;
  d.masks.planes.push_back(plane);
  // The mask was put in by hand, so the composition state is refreshed before an action works with
  // the document.
  ASSERT_TRUE(engine::refresh_composition_state(d).ok());
  EXPECT_EQ(s.refusal("layer.batch", batch("layer.set", {2}, {{"visible", false}})).code, "mask_editing_pending");
}

// Layer 3 is active at the start. A selected survivor is preferred, even a distant one: with layer
// 5 selected, deleting 3 and 2 activates 5 and not the nearer 4. Layers 1 and 5 are both two
// places from 3, so the tie goes to 1. With no selected survivor, the next layer above takes over,
// or else the top one that is left.
TEST(LayerBatch, DeletingChoosesTheLayerThatStaysActive) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;  // with layer 3 active
    std::vector<std::uint64_t> targets;
    std::uint64_t active;
    std::vector<std::uint64_t> selection;
  };
  const Case cases[] = {
      {"the active layer alone: the next above", {}, {2, 3}, 4, {4}},
      {"a selected survivor becomes active", {5}, {3, 2}, 5, {5}},
      {"the nearest survivor, the lower on a tie", {1, 5}, {3}, 1, {1, 5}},
      {"nothing above survives: the top survivor", {}, {3, 4, 5}, 2, {2}},
      {"the active layer survives", {1}, {1, 2}, 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(5);
    std::vector<std::uint64_t> selection = c.selected;
    // Layer 3 is added to the row's list because the active layer must belong to the selection.
    selection.push_back(3);
    ASSERT_TRUE(engine::select_layer_ids(s.document(), selection, 3).ok());
    const json::Value state = s.ok("layer.batch", batch("layer.delete", c.targets));
    // The reply gives the active layer as an index into its own list, so it is looked up there to
    // get the id.
    EXPECT_EQ(state["layers"][state["active_layer"].get<std::uint64_t>()]["id"], c.active);
    EXPECT_EQ(state["selected_layer_ids"], json::Value(c.selection));
    // Four steps come from growing one layer to five, and one from the batch, however many layers
    // it deleted.
    EXPECT_EQ(s.document().history.undo.count, 5u);
  }
}

TEST(LayerBatch, DuplicatesBecomeTheSelection) {
  BuiltinSession s;
  s.grow_to(3);
  s.paint_patterns(1);
  s.ok("layer.select", {{"index", 1}});
  const json::Value state = s.ok("layer.batch", batch("layer.duplicate", {2, 1}));
  // Copies are made from the bottom up, not in the order of the request: layer 1 is copied first
  // and its copy gets id 4, then layer 2 gives 5. Each copy sits directly above its source.
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 4, 2, 5, 3}));
  EXPECT_EQ(state["selected_layer_ids"], (json::Value{4, 5}));
  // Layer 2 was active before the batch, and afterwards its copy, layer 5, is.
  EXPECT_EQ(state["layers"][state["active_layer"].get<std::uint64_t>()]["id"], 5);
  EXPECT_EQ(s.document().layers.rasters[1].pixels, s.document().layers.rasters[0].pixels);
  EXPECT_EQ(s.document().layers.rasters[3].pixels, s.document().layers.rasters[2].pixels);
  s.ok("history.undo");
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 2, 3}));
  // Two on fifteen layers would pass the limit.
  s.grow_to(15);
  // Fifteen layers leave room for one more, so the first copy alone would fit. The batch counts
  // both, finds seventeen, and refuses before it makes either.
  EXPECT_EQ(s.refusal("layer.batch", batch("layer.duplicate", {1, 2})),
            (ActionError{"layer_limit", "Layer count, document pixel or identity limit reached"}));
}

// The targets come out of the stack and go back in as one block, in stack order. Asking for 4, 2
// at 0 gives 2, 4, 1, 3, 5. Asking for 1, 3 at 3 leaves 2, 4, 5 and puts the block after them,
// which is the top.
TEST(LayerBatch, MovesKeepTheTargetsInStackOrder) {
  struct Case {
    const char* name;
    bool tree;
    std::vector<std::uint64_t> targets;
    std::uint64_t to;
    std::vector<std::uint64_t> order;
  };
  const Case cases[] = {
      {"to the bottom", false, {4, 2}, 0, {2, 4, 1, 3, 5}},
      {"to the top", false, {1, 3}, 3, {2, 4, 5, 1, 3}},
      {"through a tree", true, {4, 2}, 0, {2, 4, 1, 3, 5}},
      {"where they are", false, {1, 2}, 0, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(5);
    s.paint_patterns(9);
    // Groups the top layer by itself, so the document has a tree although no target is in a group.
    // The expected order is the same as without the tree.
    if (c.tree) s.group_layers(4, 4);
    s.ok("layer.select", {{"index", 2}});
    const auto undo = s.document().history.undo.count;
    // Keyed by layer id and filled before the move, so the test can follow each plane to its new
    // place. Records and rasters are separate lists, and moving one without the other would pair a
    // layer with the wrong pixels.
    std::map<std::uint64_t, std::string> planes;
    for (std::size_t k = 0; k < 5; ++k)
      planes[s.document().layers.records[k].id] = testing::pixels_digest(s.document().layers.rasters[k].pixels);
    const json::Value state = s.ok("layer.batch", batch("layer.move", c.targets, {{"to", c.to}}));
    EXPECT_EQ(s.layer_ids(), c.order);
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_EQ(testing::pixels_digest(s.document().layers.rasters[k].pixels), planes[c.order[k]]) << k;
    // Layer 3 was selected at index 2 and must stay active by id, even where the move gives it
    // another index.
    EXPECT_EQ(state["layers"][state["active_layer"].get<std::uint64_t>()]["id"], 3);
    // A move that ends in the order it began with leaves no undo step, as with layers 1 and 2 sent
    // to 0.
    EXPECT_EQ(s.document().history.undo.count, undo + (c.order == std::vector<std::uint64_t>{1, 2, 3, 4, 5} ? 0 : 1));
  }
}

// The built-in registry with native actions of a test plugin beside it, run
// by test functions.
class WithNativeActions final : public SessionRegistry {
 public:
  // Keeps a reference and not a copy, so the wrapped registry has to outlive this one.
  explicit WithNativeActions(const SessionRegistry& inner) : inner_(inner) {}

  // One id serves as the action's name, as its native name and as the key of the handler in the
  // test host. Adding a second action for a plugin keeps the plugin object already there, because
  // emplace does not replace an existing entry.
  void add(const std::string& id, const std::string& plugin) {
    plugins::ActionDefinition definition;
    definition.id = id;
    definition.native = id;
    actions_[id] = std::move(definition);
    bindings_[id] = NativeBinding{plugin, id};
    loaded_.emplace(plugin, std::make_shared<testing::TestPlugin>());
  }

  // The added actions are looked up first, so one with the same id as a built-in action takes its
  // place. The pointer leads into the map, whose entries stay where they are when others are
  // added.
  const plugins::ActionDefinition* find_action(std::string_view id) const override {
    const auto found = actions_.find(id);
    return found != actions_.end() ? &found->second : inner_.find_action(id);
  }
  std::optional<NativeBinding> find_native_binding(std::string_view id) const override {
    const auto found = bindings_.find(id);
    return found != bindings_.end() ? std::optional<NativeBinding>(found->second) : inner_.find_native_binding(id);
  }
  std::shared_ptr<NativePlugin> find_loaded_plugin(std::string_view id) const override {
    const auto found = loaded_.find(id);
    return found != loaded_.end() ? found->second : inner_.find_loaded_plugin(id);
  }
  std::shared_ptr<NativePlugin> find_compositing_plugin() const override { return inner_.find_compositing_plugin(); }
  const plugins::ToolDefinition* find_tool(std::string_view id) const override { return inner_.find_tool(id); }
  std::optional<ToolRegistration> find_tool_registration(std::string_view id) const override {
    return inner_.find_tool_registration(id);
  }
  void visit_actions(const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view>)>&
                         visit) const override {
    // Visits the inner registry's actions; the ones added here can be found by id but are not
    // listed.
    inner_.visit_actions(visit);
  }
  Result<json::Value> plugins_report() const override { return inner_.plugins_report(); }
  std::vector<std::string> disabled_plugins() const override { return inner_.disabled_plugins(); }
  Result<plugins::PluginPlan> plan_plugin_state(std::span<const std::string> disabled, std::string_view id,
                                                bool enabled) const override {
    return inner_.plan_plugin_state(disabled, id, enabled);
  }

 private:
  const SessionRegistry& inner_;
  // std::less<> lets the maps be searched with a string_view directly, without building a string
  // for each lookup.
  std::map<std::string, plugins::ActionDefinition, std::less<>> actions_;
  std::map<std::string, NativeBinding, std::less<>> bindings_;
  std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> loaded_;
};

// A session whose native paint actions flip or move the active layer as one
// undoable step each; `flips` counts the flips, and the one numbered
// `failing_flip` fails after writing its pixels.
struct NativeSession {
  // The order of these members matters: they are built from top to bottom, and the registry below
  // wraps the one that this session already holds.
  BuiltinSession s{6, 4};
  WithNativeActions registry{*s.session.registry};
  testing::TestNativeHost host;
  int flips = 0;
  // Zero means that no flip fails, since the count is raised before the comparison and is at least
  // 1 by then.
  int failing_flip = 0;

  NativeSession() {
    for (const char* id : {"layer.flip_horizontal", "layer.translate"}) registry.add(id, "native_paint");
    registry.add("outer.run", "outer");
    // The session now points at members of this struct, and the flip handler captures `this`, so
    // the struct must stay where it was built and not be copied or moved.
    s.session.registry = &registry;
    s.session.native_host = &host;
    host.handlers["layer.flip_horizontal"] = [this](PaintingSession& session, const json::Value&) -> Result<json::Value> {
      engine::Document& d = session.document;
      // Refers to the live pixels, so the mirrored rows go into a buffer of their own first.
      // Swapping columns by writing into the plane itself would read values already overwritten:
      // in a row of 6, column 0 takes from 5 and column 5 from 0.
      const std::vector<std::uint32_t>& plane = d.layers.rasters[d.layers.active].pixels;
      std::vector<std::uint32_t> flipped(plane.size());
      for (std::uint64_t y = 0; y < d.height; ++y)
        for (std::uint64_t x = 0; x < d.width; ++x) flipped[y * d.width + x] = plane[y * d.width + d.width - 1 - x];
      (void)engine::replace_layer_region(d, d.layers.active, {0, 0, d.width, d.height}, flipped);
      // The failure comes after the pixels are written, so the batch has a real change of the
      // failing child to take back as well.
      if (++flips == failing_flip) return fail(new_action_error("flip_failed", "The flip failed"));
      return json::Value::object();
    };
    // Changes nothing and reports success. The action has to be registered for the batch to get as
    // far as its own check of locks and offsets.
    host.handlers["layer.translate"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
      return json::Value::object();
    };
  }
};

// Locked transparency allows a transform that leaves the coverage as it is. Red in columns 1 and 4
// mirrors onto itself in a row of 6, while a dot in column 0 would land in column 5. For a
// translation the offset decides: 0, 0 passes and 1, 0 does not.
TEST(LayerBatch, NativeTransformsAndLockedTransparency) {
  constexpr std::uint32_t red = 0xFFFF0000u;
  struct Case {
    const char* name;
    json::Value args;
    std::vector<std::uint32_t> row;  // of every line of layer 1, 6 wide
    bool alpha_locked, hidden;
    std::optional<ActionError> error;
  };
  const ActionError locked{"alpha_locked", "The batch would change locked layer transparency"};
  const Case cases[] = {
      {"a mirror-symmetric layer flips", batch("layer.flip_horizontal", {1, 2}), {0, red, 0, 0, red, 0}, true, false,
       std::nullopt},
      {"an off-centre dot does not", batch("layer.flip_horizontal", {1, 2}), {red, 0, 0, 0, 0, 0}, true, false, locked},
      {"no offset passes", batch("layer.translate", {1}, {{"dx", 0}, {"dy", 0}}), {red, 0, 0, 0, 0, 0}, true, false,
       std::nullopt},
      {"an offset does not", batch("layer.translate", {1}, {{"dx", 1}, {"dy", 0}}), {red, 0, 0, 0, 0, 0}, true, false,
       locked},
      {"a hidden target", batch("layer.flip_horizontal", {2, 1}), {red, 0, 0, 0, 0, 0}, false, true,
       ActionError{"hidden_layer", "Make batch targets visible before transforming pixels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeSession n;
    BuiltinSession& s = n.s;
    s.grow_to(2);
    engine::Document& d = s.document();
    for (std::uint64_t y = 0; y < d.height; ++y)
      std::copy(c.row.begin(), c.row.end(), d.layers.rasters[0].pixels.begin() + static_cast<std::ptrdiff_t>(y * 6));
    d.layers.records[0].alpha_locked = c.alpha_locked;
    d.layers.rasters[0].visible = c.hidden ? 0 : 1;
    // The pixels and flags above were written directly, so the whole document is marked as changed
    // before an action relies on it.
    engine::mark_document_fully_damaged(d);
    const std::string before = state_hash(d);
    if (c.error) {
      EXPECT_EQ(s.refusal("layer.batch", c.args), *c.error);
      EXPECT_EQ(state_hash(d), before);
      // No flip ran at all: the lock or the hidden target is found before the first child, not
      // undone after it.
      EXPECT_EQ(n.flips, 0);
    } else {
      s.ok("layer.batch", c.args);
      // Layer 2 was active before the batch and is again afterwards, although layer 1 was a target
      // too.
      EXPECT_EQ(d.layers.active, 1u);
    }
  }
}

// The second child fails after the first changed the document: the batch
// takes the first back although no snapshot of the document was taken.
TEST(LayerBatch, AFailedChildLeavesTheDocumentAsItWas) {
  NativeSession n;
  BuiltinSession& s = n.s;
  s.grow_to(3);
  s.paint_patterns(5);
  const std::string before = state_hash(s.document());
  const auto undo = s.document().history.undo.count;
  const auto redo = s.document().history.redo.count;
  const auto revision = s.session.revision;
  // Layer 1 flips and succeeds, then layer 3 is written and reports failure, so both planes have
  // to be restored.
  n.failing_flip = 2;
  const ActionError refused = s.refusal("layer.batch", batch("layer.flip_horizontal", {1, 3}));
  EXPECT_EQ(refused.code, "flip_failed");
  EXPECT_EQ(n.flips, 2);
  EXPECT_EQ(state_hash(s.document()), before);
  EXPECT_EQ(s.document().history.undo.count, undo);
  EXPECT_EQ(s.document().history.redo.count, redo);
  // A group left open would draw later, unrelated edits into the abandoned step.
  EXPECT_FALSE(s.document().history.open_group);
  EXPECT_EQ(s.session.revision, revision);
}

// Here the failure comes from the execution budget and not from a handler, so built-in actions can
// be made to fail on their second child. The outer call itself goes on and succeeds, so restoring
// the document can't be left to a failure of the outer action.
TEST(LayerBatch, AFailedChildInsideANestedCallLeavesTheDocumentAsItWas) {
  struct Case {
    const char* name;
    json::Value args;
  };
  const Case cases[] = {
      {"hiding", batch("layer.set", {1, 3}, {{"visible", false}})},
      {"duplicating", batch("layer.duplicate", {1, 3})},
      {"deleting", batch("layer.delete", {1, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeSession n;
    BuiltinSession& s = n.s;
    s.grow_to(4);
    s.paint_patterns(5);
    // Filled inside the handler and checked after it, because the state directly around the batch
    // can be seen only while the outer action is running.
    std::string before;
    std::string after;
    ActionError refused;
    // The outer action's own call runs the batch with two steps of budget
    // left: the batch and its first child; the second child finds none.
    n.host.handlers["outer.run"] = [&](PaintingSession& session, const json::Value&) -> Result<json::Value> {
      before = state_hash(session.document);
      session.execution_budget = 2;
      refused = testing::error_of(execute_action(session, Action{"layer.batch", c.args, std::nullopt}, false));
      after = state_hash(session.document);
      // Reports success in spite of the refused batch, so the call to outer.run below passes and
      // nothing is rolled back on its account.
      return json::Value::object();
    };
    s.ok("outer.run");
    EXPECT_EQ(refused.code, "execution_limit") << refused.message;
    EXPECT_EQ(after, before);
    EXPECT_FALSE(s.document().history.open_group);
    s.ok("history.undo");  // the last step before the batch, not a piece of it
    // Growing to four layers added them one step at a time, so a history without any trace of the
    // batch goes back to three.
    EXPECT_EQ(s.document().layers.rasters.size(), 3u);
  }
}

}  // namespace
}  // namespace tavelu::application
