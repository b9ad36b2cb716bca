// The group operations through the executor over the built-in registry (the
// real compositor renders every edit), and the handler's own argument
// reading where the catalog schema would refuse first: where entries go,
// the ids a deletion or duplication names, the limits, the contact guard,
// masks, and an edit whose display render fails.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/groups/groups_handler.h"
#include "application/session/painting_contact.h"
#include "application/session/session_snapshot.h"
#include "builtin_session.h"
#include "engine/composition/derivation.h"
#include "engine/masks/mask_state.h"
#include "failing_renders.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// The kind goes through unchecked and the id is 64 bits wide, so a test can also build entries the
// handler must refuse, such as kind "mask" or id 4294967296.
json::Value entry(std::string_view kind, std::uint64_t id) { return json::Value{{"kind", kind}, {"id", id}}; }
json::Value layer(std::uint64_t id) { return entry("layer", id); }
json::Value group(std::uint64_t id) { return entry("group", id); }

// Five painted layers; group 1 holds layers 2..4 and group 2, which holds
// layer 3.
void build_nested(BuiltinSession& s) {
  // Growing to five gives layer ids 1 to 5 in stack order. The tests rely on this: while nothing
  // has been reordered, the layer at index k has id k + 1.
  s.grow_to(5);
  s.paint_patterns(3);
  // The members are named out of order on purpose; the group still holds them as 2, 3, 4. It is
  // the first group, so its id is 1.
  s.ok("group.create", {{"members", {layer(4), layer(2), layer(3)}}});
  // Layer 3 already sits in group 1, so the new group, id 2, is made inside it at that layer's
  // place. The root reads layer 1, group 1, layer 5, and group 1 reads layer 2, group 2, layer 4.
  s.ok("group.create", {{"members", {layer(3)}}, {"name", "Lines"}});
}

// Finds the row by id in an action's answer. It returns a copy, which may outlive the answer, and
// a JSON null when no row has that id.
json::Value group_row(const json::Value& state, std::uint64_t id) {
  for (const json::Value& row : state["groups"]["groups"])
    if (row["id"] == id) return row;
  return nullptr;
}

// A raster mask owned by the group, put in as the mask actions would.
void give_group_a_mask(BuiltinSession& s, std::uint64_t group_id) {
  // This writes to the document directly instead of running an action, so the mask adds no undo
  // step of its own.
  engine::Document& d = s.document();
  // The metadata comes first because it supplies the id that the plane must carry: the item in the
  // state and its samples are tied together by that id.
  const engine::MaskMetadata item = engine::allocate_mask_metadata(d.masks.state, {engine::MaskOwnerKind::kGroup, group_id});
  d.masks.state.items.push_back(item);
  engine::MaskPlane plane;
  // A uniform plane stores one value for the whole canvas, so no sample buffer of the document's
  // size is needed.
  plane.samples = engine::MaskPlane::Uniform{255};
  plane.id = item.id;
  d.masks.planes.push_back(plane);
  // The refresh comes after both the item and the plane are in, so that the derived composition
  // state sees a complete mask. A failed ASSERT leaves only this helper; the calling test would
  // run on.
  ASSERT_TRUE(engine::refresh_composition_state(d).ok());
}

TEST(GroupActions, CreateTakesMembersInStackOrder) {
  BuiltinSession s;
  s.grow_to(4);
  // Layers 3 and 2 are given top first, and the checks below expect 2 then 3, so the answer
  // follows the stack and not the request.
  const json::Value created = s.ok("group.create", {{"members", {layer(3), layer(2)}}});
  EXPECT_EQ(created["group_id"], 1);
  const json::Value row = group_row(created, 1);
  EXPECT_EQ(row["children"], (json::Value{layer(2), layer(3)}));
  EXPECT_EQ(row["layer_ids"], (json::Value{2, 3}));
  EXPECT_EQ(row["name"], "Group 1");
  // The group takes the place its members had, between layers 1 and 4.
  EXPECT_EQ(created["groups"]["roots"], (json::Value{layer(1), group(1), layer(4)}));
  // An empty list makes an empty group at the end of the root.
  const json::Value empty = s.ok("group.create", {{"members", json::Value::array()}});
  EXPECT_EQ(empty["group_id"], 2);
  EXPECT_EQ(group_row(empty, 2)["children"], json::Value::array());
  EXPECT_EQ(empty["groups"]["roots"].back(), group(2));
  // Five steps: three from growing one layer to four, and one for each of the two creations. An
  // empty group counts as an edit too.
  EXPECT_EQ(s.document().history.undo.count, 5u);
}

// Moves a nested group out to the root, then tries two moves that must leave the document as the
// first one left it.
TEST(GroupActions, MovesAndTheirRefusals) {
  BuiltinSession s;
  build_nested(s);
  // parent_id 0 is the root; the index counts what remains there.
  const json::Value moved = s.ok("group.move", {{"items", {group(2)}}, {"parent_id", 0}, {"index", 0}});
  EXPECT_EQ(moved["groups"]["roots"], (json::Value{group(2), layer(1), group(1), layer(5)}));
  // The flat layer order follows the tree: group 2 brings layer 3 to the front, and group 1 keeps
  // layers 2 and 4.
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{3, 1, 2, 4, 5}));
  const std::string before = s.document_digest();
  // With layer 1 lifted out, the root keeps group 2, group 1 and layer 5. Index 3 would be the
  // end, so 4 is one too far.
  EXPECT_EQ(s.refusal("group.move", {{"items", {layer(1)}}, {"parent_id", 0}, {"index", 4}}),
            (ActionError{"group_edit", "Group destination exceeds the remaining children"}));
  // The catalog schema wants parent_id and index before the handler runs.
  EXPECT_EQ(s.refusal("group.move", {{"items", {layer(1)}}, {"index", 0}}),
            (ActionError{"invalid_arguments", "args is missing parent_id"}));
  EXPECT_EQ(s.document_digest(), before);
}

// The handler reads what planning's schema does not: each row is a direct
// call, as the dispatcher makes it, and changes nothing.
TEST(GroupActions, TheHandlerReadsItsArguments) {
  // A row is one direct call and the exact error it must give; the name appears in the trace when
  // the row fails.
  struct Case {
    const char* name;
    Operation operation;
    json::Value args;
    ActionError error;
  };
  // One message covers a selector that is text, a fraction, missing where it is required, or above
  // 4294967295, the largest 32-bit value.
  const ActionError selectors{"group_edit", "Group selectors must be bounded integers"};
  // Several rows depend on the session built below: group 3 is the empty one, and layer 1, at the
  // root, is active. Rows about group 0 pass no group_id, which reads as 0 and matches no group.
  const Case cases[] = {
      {"create without members", Operation::group_create, json::Value::object(),
       {"group_edit", "Group entries must be an array"}},
      {"a group id creation does not use", Operation::group_create, {{"members", json::Value::array()}, {"group_id", "3"}},
       selectors},
      {"a parent that is a fraction", Operation::group_create, {{"members", json::Value::array()}, {"parent_id", 1.5}},
       selectors},
      {"an entry id as text", Operation::group_create, {{"members", {json::Value{{"kind", "layer"}, {"id", "3"}}}}},
       selectors},
      {"a bare number for an entry", Operation::group_create, {{"members", {5}}}, selectors},
      {"an entry id of 0", Operation::group_create, {{"members", {layer(0)}}},
       {"group_edit", "Group entry IDs must be positive"}},
      {"an entry id past 32 bits", Operation::group_create, {{"members", {layer(4294967296)}}}, selectors},
      {"an entry with another key", Operation::group_create,
       {{"members", {json::Value{{"kind", "layer"}, {"id", 3}, {"note", 1}}}}},
       {"invalid_arguments", "unknown field `note`, expected `kind` or `id`"}},
      {"an entry of another kind", Operation::group_create, {{"members", {entry("mask", 3)}}},
       {"invalid_arguments", "unknown variant `mask`, expected one of `layer`, `group`, `adjustment`"}},
      {"an entry twice", Operation::group_create, {{"members", {layer(2), layer(2)}}},
       {"group_edit", "Group entry references must be unique"}},
      {"a name of spaces", Operation::group_create, {{"members", json::Value::array()}, {"name", "   "}},
       {"group_edit", "Group names must be nonblank, single-line and at most 512 UTF-8 bytes"}},
      {"a move without parent", Operation::group_move, {{"items", {layer(1)}}},
       {"group_edit", "Group move requires parent_id"}},
      {"a move without index", Operation::group_move, {{"items", {layer(1)}}, {"parent_id", 0}}, selectors},
      {"properties of group 0", Operation::group_properties, json::Value::object(),
       {"group_edit", "Group does not exist"}},
      {"delete group 0", Operation::group_delete, json::Value::object(), {"group_edit", "Group does not exist"}},
      {"merge group 0", Operation::group_merge, json::Value::object(), {"group_edit", "Group does not exist"}},
      {"a compositing mode it lacks", Operation::group_properties, {{"group_id", 1}, {"compositing", "both"}},
       {"invalid_arguments", "unknown variant `both`, expected `isolated` or `pass_through`"}},
      {"the parent of a layer at the root", Operation::group_ungroup_parent, json::Value::object(),
       {"group_edit", "The active raster layer has no parent group"}},
      {"the layers of an empty group", Operation::group_select_layers, {{"group_id", 3}},
       {"group_edit", "An empty group has no raster layers to select"}},
      {"an operation of another family", Operation::add_layer, json::Value::object(),
       {"group_edit", "Operation routed to the wrong group handler"}},
  };
  BuiltinSession s;
  build_nested(s);
  // Groups 1 and 2 exist already, so this one gets id 3, the empty group named in the table.
  s.ok("group.create", {{"members", json::Value::array()}});
  // Index 0 is layer 1, which has no parent group; the row that ungroups the active layer's parent
  // needs that.
  s.ok("layer.select", {{"index", 0}});
  // The rows share one session, which works because a refusal changes nothing. The digest is taken
  // anew for each row, so a leak is blamed on the row that caused it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    // Calling the handler directly skips the catalog schema, which would refuse many of these
    // arguments earlier and with another error.
    EXPECT_EQ(testing::error_of(handle_group_action(s.session, c.operation, c.args)), c.error);
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
  }
}

// Unlike a bad selector, a bad property value is not an error: opacity is clamped to its range,
// and a value of the wrong type leaves the property as it was.
TEST(GroupActions, PropertiesTakeWhatTheyRead) {
  struct Case {
    const char* name;
    json::Value args;
    std::uint8_t opacity;
    bool visible;
    std::string group_name;
  };
  // Opacity comes in as 0 to 1 and is stored as 0 to 255: 0.5 gives 127.5, which rounds to 128,
  // while 2 is held at 255 and -1 at 0.
  const Case cases[] = {
      {"half opacity rounds up", {{"opacity", 0.5}}, 128, true, "Group 1"},
      {"above one clamps", {{"opacity", 2}}, 255, true, "Group 1"},
      {"below zero clamps", {{"opacity", -1}}, 0, true, "Group 1"},
      {"values of other types are ignored", {{"visible", "no"}, {"name", 5}, {"opacity", "x"}}, 255, true, "Group 1"},
      {"a name kept with its spaces", {{"name", " Ink "}, {"visible", false}}, 255, false, " Ink "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These edits succeed and change the group, so each row needs a new session to start from the
    // defaults it expects.
    BuiltinSession s;
    build_nested(s);
    json::Value args = c.args;
    args["group_id"] = 1;
    const auto answer = handle_group_action(s.session, Operation::group_properties, args);
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(answer.value()["group_id"], 1);
    // Group 1 was created first, so it is at position 0 in the list.
    const engine::Group& g = s.document().layers.groups->groups[0];
    EXPECT_EQ(g.opacity, c.opacity);
    EXPECT_EQ(g.visible, c.visible);
    EXPECT_EQ(g.name, c.group_name);
  }
}

// Copies group 1 with its nested group, undoes and redoes that, then deletes the source and checks
// that the copy stays.
TEST(GroupActions, DuplicateAndDeleteNameTheIdsTheyMadeOrTook) {
  BuiltinSession s;
  build_nested(s);
  const std::string before = s.document_digest();
  const std::string display = s.display_digest();
  const json::Value copied = s.ok("group.duplicate", {{"group_id", 1}});
  EXPECT_EQ(copied["source_group_id"], 1);
  EXPECT_EQ(copied["group_id"], 3);
  // The nested group is copied as well: groups 1 and 2 become 3 and 4, and layers 2, 3, 4 become
  // 6, 7, 8, the next free ids.
  EXPECT_EQ(copied["group_ids"], (json::Value{3, 4}));
  EXPECT_EQ(copied["layer_ids"], (json::Value{6, 7, 8}));
  EXPECT_EQ(copied["mask_ids"], json::Value::array());
  EXPECT_EQ(copied["adjustment_ids"], json::Value::array());
  // The copy goes directly after its source, so its rasters are at indexes 4 to 6 and the source's
  // at 1 to 3.
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 2, 3, 4, 6, 7, 8, 5}));
  EXPECT_EQ(copied["selected_layer_ids"], (json::Value{6, 7, 8}));
  // Each copy holds its source's pixels.
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(s.document().layers.rasters[4 + k].pixels, s.document().layers.rasters[1 + k].pixels) << k;
  // One undo takes the copy back whole.
  s.ok("history.undo");
  EXPECT_EQ(s.document_digest(), before);
  EXPECT_EQ(s.display_digest(), display);
  // The deletion below expects the copy to be present, so it is brought back first.
  s.ok("history.redo");

  const json::Value deleted = s.ok("group.delete", {{"group_id", 1}});
  EXPECT_EQ(deleted["group_id"], 1);
  // Deleting a group takes its nested groups and their layers with it.
  EXPECT_EQ(deleted["deleted_group_ids"], (json::Value{1, 2}));
  EXPECT_EQ(deleted["deleted_layer_ids"], (json::Value{2, 3, 4}));
  EXPECT_EQ(deleted["deleted_mask_ids"], json::Value::array());
  EXPECT_EQ(deleted["deleted_adjustment_ids"], json::Value::array());
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 6, 7, 8, 5}));
  // An empty group's deletion names no layer.
  const std::uint64_t empty = s.ok("group.create", {{"members", json::Value::array()}})["group_id"];
  const json::Value none = s.ok("group.delete", {{"group_id", empty}});
  EXPECT_EQ(none["deleted_group_ids"], (json::Value{empty}));
  EXPECT_EQ(none["deleted_layer_ids"], json::Value::array());
}

TEST(GroupActions, UndoingADeletionPutsTheLayersBackWithTheirPixels) {
  BuiltinSession s;
  build_nested(s);
  std::vector<std::string> planes;
  // Digests are stored by stack position, so the id order is checked after the undo before planes
  // are compared by index.
  for (const engine::Raster& raster : s.document().layers.rasters) planes.push_back(testing::pixels_digest(raster.pixels));
  const std::string display = s.display_digest();
  s.ok("group.delete", {{"group_id", 1}});
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 5}));
  s.ok("history.undo");
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  for (std::size_t k = 0; k < planes.size(); ++k)
    EXPECT_EQ(testing::pixels_digest(s.document().layers.rasters[k].pixels), planes[k]) << k;
  EXPECT_EQ(s.display_digest(), display);
}

TEST(GroupActions, LayerLimitsOfADuplicateAndTheFinalRaster) {
  // Copying a group of three layers makes 13 into 16, which is accepted, and 14 into 17, which is
  // refused. The canvas is the same small one in both runs, so the layer count decides.
  for (const std::size_t layers : {13u, 14u}) {
    SCOPED_TRACE(layers);
    BuiltinSession s(16, 16);
    s.grow_to(layers);
    s.ok("group.create", {{"members", {layer(1), layer(2), layer(3)}}});
    if (layers == 13) {
      EXPECT_EQ(s.ok("group.duplicate", {{"group_id", 1}})["layers"].size(), 16u);
    } else {
      EXPECT_EQ(s.refusal("group.duplicate", {{"group_id", 1}}),
                (ActionError{"group_edit", "Group copy exceeds layer, group, pixel or identity limits"}));
    }
  }
  BuiltinSession s;
  s.grow_to(2);
  // The group holds both layers of the document, so deleting it would leave none.
  s.ok("group.create", {{"members", {layer(1), layer(2)}}});
  const std::string before = s.document_digest();
  EXPECT_EQ(s.refusal("group.delete", {{"group_id", 1}}),
            (ActionError{"group_edit", "The final raster cannot be deleted"}));
  EXPECT_EQ(s.document_digest(), before);
}

TEST(GroupActions, SelectMergeAndUngroup) {
  BuiltinSession s;
  build_nested(s);
  s.ok("layer.select", {{"index", 0}});
  // Selecting is not an edit: the count taken here must be the same after the selection.
  const auto undo = s.document().history.undo.count;
  const json::Value selected = s.ok("group.select_layers", {{"group_id", 1}});
  EXPECT_EQ(selected["group_id"], 1);
  EXPECT_EQ(selected["selected_layer_ids"], (json::Value{2, 3, 4}));
  // The active layer was outside: the group's highest layer is active now.
  EXPECT_EQ(selected["active_layer"], 3);
  EXPECT_EQ(s.document().history.undo.count, undo);

  // Index 2 is layer 3, whose direct parent is group 2, so that inner group is dissolved and group
  // 1 stays. Layer 3 returns to its place between layers 2 and 4.
  s.ok("layer.select", {{"index", 2}});
  const json::Value dissolved = s.ok("group.ungroup_parent");
  EXPECT_EQ(dissolved["group_id"], 2);
  EXPECT_EQ(group_row(dissolved, 1)["children"], (json::Value{layer(2), layer(3), layer(4)}));

  const json::Value merged = s.ok("group.merge", {{"group_id", 1}});
  EXPECT_EQ(merged["group_id"], 1);
  // The merged result is a new layer with the next free id, not one of the old ones, and it stands
  // where the group stood.
  EXPECT_EQ(merged["layer_id"], 6);
  EXPECT_EQ(s.layer_ids(), (std::vector<std::uint64_t>{1, 6, 5}));
}

TEST(GroupActions, AGroupWithItsOwnMaskIsNotUngrouped) {
  BuiltinSession s;
  build_nested(s);
  give_group_a_mask(s, 2);
  // Layer 3 is active and its parent is group 2, so both ways of ungrouping below reach the masked
  // group and must give the same refusal.
  s.ok("layer.select", {{"index", 2}});
  const std::string before = s.document_digest();
  const ActionError own_mask{"mask_editing_pending", "This group has its own mask. Remove that mask before ungrouping."};
  EXPECT_EQ(s.refusal("group.ungroup", {{"group_id", 2}}), own_mask);
  EXPECT_EQ(s.refusal("group.ungroup_parent"), own_mask);
  EXPECT_EQ(s.document_digest(), before);
  // The other group dissolves; the mask's owner stays.
  s.ok("group.ungroup", {{"group_id", 1}});
  // The mask belongs to group 2, which moves up to the root when group 1 dissolves, so the
  // document's one mask remains.
  EXPECT_EQ(s.document().masks.state.items.size(), 1u);
}

TEST(GroupActions, DuringAContactOnlyTheQueryAnswers) {
  BuiltinSession s;
  build_nested(s);
  Pointer down;
  down.x = 3;
  down.y = 3;
  // This opens a contact that stays open until the same pointer is sent again with phase up, so
  // the calls in between run during a stroke.
  ASSERT_TRUE(handle_pointer_event(s.session, down, false, false).ok());
  const ActionError busy{"stroke_active", "Finish the current contact before editing groups"};
  // The arguments name existing layers and groups, so the open contact is what stops these calls.
  // Selecting a group's layers is refused as well, though it adds no undo step.
  const std::pair<const char*, json::Value> edits[] = {
      {"group.create", {{"members", json::Value::array()}}},
      {"group.create_selected", json::Value::object()},
      {"group.set", {{"group_id", 1}, {"visible", false}}},
      {"group.move", {{"items", {layer(1)}}, {"parent_id", 0}, {"index", 0}}},
      {"group.ungroup", {{"group_id", 2}}},
      {"group.ungroup_parent", json::Value::object()},
      {"group.delete", {{"group_id", 2}}},
      {"group.duplicate", {{"group_id", 2}}},
      {"group.merge", {{"group_id", 2}}},
      {"group.select_layers", {{"group_id", 2}}},
  };
  for (const auto& [id, args] : edits) EXPECT_EQ(s.refusal(id, args), busy) << id;
  // The name is checked before the contact.
  EXPECT_EQ(s.refusal("group.create", {{"members", json::Value::array()}, {"name", "a\nb"}}).code, "group_edit");
  const json::Value query = s.ok("group.query");
  EXPECT_EQ(query["drawing"], true);
  down.phase = PointerPhase::up;
  ASSERT_TRUE(handle_pointer_event(s.session, down, false, false).ok());
}

TEST(GroupActions, AnEditWhoseRenderFailsIsTakenBack) {
  BuiltinSession s;
  build_nested(s);
  (void)s.display_digest();
  // The wrapper is built around the backend already in use, so that real rendering can resume
  // later. The test keeps its own pointer to switch failure on and off.
  auto backend = std::make_shared<testing::FailingRenders>(s.document().compositing.backend);
  s.document().compositing.backend = backend;
  const std::string before = s.document_digest();
  const auto undo = s.document().history.undo.count;
  // The id counters are recorded too, because a creation or copy that is taken back must also
  // return the ids it drew.
  const std::uint64_t next_group = s.document().layers.next_group_id;
  const std::uint64_t next_layer = s.document().layers.next_layer_id;
  // With no passes left, the next render fails, so the edits below are refused at the display step
  // and not for their arguments.
  backend->passes_left = 0;
  const std::pair<const char*, json::Value> edits[] = {
      {"group.create", {{"members", {layer(1)}}}},
      {"group.duplicate", {{"group_id", 1}}},
      {"group.delete", {{"group_id", 2}}},
      {"group.set", {{"group_id", 1}, {"opacity", 0.25}}},
  };
  for (const auto& [id, args] : edits) {
    SCOPED_TRACE(id);
    EXPECT_EQ(s.refusal(id, args), (ActionError{"group_render", "Compositor render failed for the test"}));
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
    EXPECT_EQ(s.document().layers.next_group_id, next_group);
    EXPECT_EQ(s.document().layers.next_layer_id, next_layer);
  }
  // Renders work again from here. The copy gets the id that was next before the failures, which
  // shows that the session is still usable and no group id was lost.
  backend->passes_left = -1;
  EXPECT_EQ(s.ok("group.duplicate", {{"group_id", 1}})["group_id"], next_group);
}

}  // namespace
}  // namespace tavelu::application
