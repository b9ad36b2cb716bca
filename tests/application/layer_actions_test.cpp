// The layer handler's operations through execute_action: where a new layer
// goes and what it is, the limits, properties with their idle rules,
// deletion and duplication keys, selection, clearing and the desktop-only
// panel requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "application/layers/layers_handler.h"
#include "application/session/session_snapshot.h"
#include "application/layers/layer_arguments.h"
#include "builtin_session.h"
#include "engine/composition/derivation.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// A contact is open as far as the idle rules see it (the journal's copy of
// a contact in progress).
void hold_contact(BuiltinSession& s) { s.session.contact.recording = capture_atomic_snapshot(s.session, false); }

// The table runs on a stack of layers 1, 2 and 3 counted from the bottom, with layer 3 active
// after growing. So "below the active layer" means index 2, pushing layer 3 up to index 3, while
// no placement and parent_id 0 both land on top at index 3.
TEST(LayerAdd, PlacementWithoutATree) {
  struct Case {
    const char* name;
    json::Value args;
    std::uint64_t index;  // of the new layer in a stack of three
  };
  const Case cases[] = {
      {"no placement: the top", json::Value::object(), 3},
      {"below the bottom layer", {{"below_layer_id", 1}}, 0},
      {"below the active layer", {{"below_active", true}}, 2},
      {"the root level", {{"parent_id", 0}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(3);
    // Taken before the add, since the add uses this id up and moves the counter on.
    const std::uint64_t next = s.document().layers.next_layer_id;
    const json::Value added = s.ok("layer.add", c.args);
    EXPECT_EQ(added, (json::Value{{"active_layer", c.index}, {"layer_id", next}}));
    const json::Value row = s.ok("canvas.state")["layers"][c.index];
    EXPECT_EQ(row["id"], next);
    // The default name follows the position, not the id: a layer put below the bottom one gets
    // index 0 and is "Layer 01" although its id is the newest. The single "0" is padding enough
    // because the indexes in the table stop at 3.
    EXPECT_EQ(row["name"], "Layer 0" + std::to_string(c.index + 1));
    EXPECT_EQ(row["opacity"], 1.0);
    EXPECT_EQ(row["blend_mode"], "normal");
    EXPECT_EQ(row["visible"], true);
    EXPECT_EQ(row["color_label"], "none");
    EXPECT_EQ(row["alpha_locked"], false);
    EXPECT_EQ(row["linked_layer_ids"], json::Value::array());
    const auto& pixels = s.document().layers.rasters[c.index].pixels;
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }));
    EXPECT_EQ(s.document().layers.rasters.size(), 4u);
    // One undo must bring the stack back to three, so the add counts as a single step wherever the
    // layer went.
    s.ok("history.undo");
    EXPECT_EQ(s.document().layers.rasters.size(), 3u);
  }
}

// Layers 1 and 2 are grouped and layers 3 and 4 stay above the group. With layer 1 active, the new
// layer goes to index 1 and the group's children read 1, new, 2. An add that went to the top of
// the stack, as it does without a tree, would fail here.
TEST(LayerAdd, WithATreeTheLayerJoinsTheActiveLayersGroup) {
  BuiltinSession s;
  s.grow_to(4);
  s.group_layers(0, 1);
  s.ok("layer.select", {{"index", 0}});
  // Above the active layer, inside its group, though the group is not on top.
  const std::uint64_t id = s.ok("layer.add")["layer_id"];
  EXPECT_EQ(s.document().layers.records[1].id, id);
  const auto& group = s.document().layers.groups->groups[0];
  EXPECT_EQ(group.children.size(), 3u);
  EXPECT_EQ(group.children[1], (engine::GroupItem{id, engine::GroupItemKind::kLayer}));
  // The group's top, by its id.
  const std::uint64_t top = s.ok("layer.add", {{"parent_id", 1}})["layer_id"];
  // Children run from bottom to top, so the group's top is back(). The group is looked up again
  // through the document instead of through the earlier reference, which an edit of the group list
  // could leave dangling.
  EXPECT_EQ(s.document().layers.groups->groups[0].children.back(), (engine::GroupItem{top, engine::GroupItemKind::kLayer}));
  EXPECT_EQ(s.refusal("layer.add", {{"parent_id", 7}}), (ActionError{"invalid_group", "Group does not exist"}));
}

// Each row starts from a fresh document with one layer and compares the digest around the call, so
// a refusal that had already inserted a layer or used up an id would have to show no trace of it
// in the document.
TEST(LayerAdd, Refusals) {
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
    // The rows leave this out and so run headless. The row that pins without a below option still
    // expects the argument error, which shows that the arguments are judged before the client is.
    std::string_view client = headless_client;
  };
  const Case cases[] = {
      {"a below layer that does not exist", {{"below_layer_id", 9}}, {"invalid_layer", "Layer ID does not exist"}},
      {"a group in a document without groups", {{"parent_id", 3}}, {"invalid_group", "Group does not exist"}},
      {"parent and below layer", {{"parent_id", 0}, {"below_layer_id", 1}},
       {"invalid_arguments", "Choose one layer placement: parent_id, below_layer_id or below_active"}},
      {"pinning without a below option", {{"below_active", false}, {"pin_line_art", true}},
       {"invalid_arguments", "Pinning line art requires below_layer_id or below_active"}},
      {"pinning outside the desktop", {{"below_active", true}, {"pin_line_art", true}},
       {"ui_unavailable", "Line art pinning requires the desktop. Pass sample_layer_id when painting."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s(48, 40, c.client);
    const std::string before = s.document_digest();
    EXPECT_EQ(s.refusal("layer.add", c.args), c.error);
    EXPECT_EQ(s.document_digest(), before);
  }
}

// Planning's placement check: presence counts, whatever the value.
TEST(LayerAdd, PlacementReader) {
  struct Case {
    json::Value args;
    std::string_view host;
    // Empty means the reader must accept the arguments.
    std::optional<ActionError> error;
  };
  const ActionError one{"invalid_arguments", "Choose one layer placement: parent_id, below_layer_id or below_active"};
  // The two ids count as a choice by being present, even as null or as a string, while
  // below_active counts when it is the boolean true. So false beside below_layer_id is one choice,
  // and "yes" beside parent_id is too. In the same way pin_line_art set to the string "true" asks
  // for no pinning and passes headless.
  const Case cases[] = {
      {{{"parent_id", nullptr}, {"below_active", true}}, headless_client, one},
      {{{"below_active", true}, {"below_layer_id", "x"}}, headless_client, one},
      {{{"below_active", false}, {"below_layer_id", 2}}, headless_client, std::nullopt},
      {{{"below_active", "yes"}, {"parent_id", 0}}, headless_client, std::nullopt},
      {{{"below_active", false}, {"pin_line_art", true}},
       desktop_client,
       ActionError{"invalid_arguments", "Pinning line art requires below_layer_id or below_active"}},
      {{{"below_layer_id", 2}, {"pin_line_art", true}}, desktop_client, std::nullopt},
      {{{"below_layer_id", 2}, {"pin_line_art", "true"}}, headless_client, std::nullopt},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the arguments themselves label a failure.
    SCOPED_TRACE(json::to_text(c.args).value());
    const Status read = read_layer_placement_arguments(c.host, c.args);
    if (c.error) {
      // Stops the test here if the read succeeded, because the next line asks for an error that
      // would not exist.
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error(), *c.error);
    } else {
      EXPECT_TRUE(read.ok()) << read.error().message;
    }
  }
}

// Pinning records the layer the new one was placed below: adding under layer 2 leaves 2 as the
// painting reference.
TEST(LayerAdd, LineArtPinningOnTheDesktop) {
  BuiltinSession s(48, 40, desktop_client);
  s.grow_to(2);
  s.ok("layer.add", {{"below_layer_id", 2}, {"pin_line_art", true}});
  EXPECT_EQ(s.session.state_entries.at("painting.reference"), 2);
  // Below a layer of a hidden group the new layer would not show.
  s.group_layers(0, 1, false);
  // The first add made the stack 1, 3, 2, so grouping indexes 0 and 1 puts layer 1 and the added
  // layer in the hidden group, with layer 2 outside it. Layer 1 still exists, yet it is refused as
  // a target because of its group.
  EXPECT_EQ(s.refusal("layer.add", {{"below_layer_id", 1}, {"pin_line_art", true}}),
            (ActionError{"layer_not_rendered",
                         "Show the line art group and use the linked layer stack before adding flats."}));
}

// Two different limits give the same refusal. Sixteen planes of 48 x 40 come to only 30,720
// pixels, so there the layer count stops the add. At 4096 x 4096 one plane is 16,777,216 pixels
// and the fifth is refused with the count still far below sixteen.
TEST(LayerAdd, Limits) {
  struct Case {
    std::uint64_t side;
    std::size_t allowed;  // layers the document may reach
  };
  // 16 layers of 48 x 40; 4096 x 4096 planes fit four times in the budget.
  for (const Case c : {Case{48, 16}, Case{4096, 4}}) {
    SCOPED_TRACE(c.side);
    // The small case is 48 wide and 40 high; the large one is square.
    BuiltinSession s(c.side, c.side == 48 ? 40 : c.side);
    s.grow_to(c.allowed);
    EXPECT_EQ(s.refusal("layer.add"), (ActionError{"layer_limit", "Layer count, pixel or identity limit reached"}));
    EXPECT_EQ(s.document().layers.rasters.size(), c.allowed);
  }
}

// Filling in the recording is enough to make the contact count as open; no pointer event is sent.
// The document has one layer, so the placement itself would be valid and the contact is the reason
// for the refusal.
TEST(LayerAdd, BelowALayerWaitsForTheContact) {
  BuiltinSession s;
  hold_contact(s);
  EXPECT_EQ(s.refusal("layer.add", {{"below_active", true}}),
            (ActionError{"stroke_active", "Finish the current contact before adding a layer below"}));
}

TEST(LayerSet, OpacityBytes) {
  struct Case {
    double opacity;
    std::uint8_t byte;
  };
  // Halves round away from zero.
  for (const Case c : {Case{0.5, 128}, Case{1.0, 255}, Case{0.0, 0}, Case{0.25, 64}, Case{0.7, 179}}) {
    SCOPED_TRACE(c.opacity);
    BuiltinSession s;
    s.ok("layer.set", {{"opacity", c.opacity}});
    EXPECT_EQ(s.document().layers.rasters[0].opacity, c.byte);
  }
}

TEST(LayerSet, HistoryOfWhatChanges) {
  BuiltinSession s;
  // Reads the live count at every call, so the checks below follow the history as it grows.
  const auto undo = [&] { return s.document().history.undo.count; };
  // These are the values a new layer already has. Setting them again must leave no undo step, or
  // the user would have to undo edits that changed nothing.
  s.ok("layer.set", {{"visible", true}, {"opacity", 1.0}, {"blend_mode", "normal"}, {"alpha_locked", false}});
  EXPECT_EQ(undo(), 0u);
  // The counter keeps running, so the test compares it before and after the call instead of
  // expecting a fixed number.
  const auto derivations = engine::composition_derivation_count();
  s.ok("layer.set", {{"alpha_locked", true}});
  EXPECT_EQ(undo(), 1u);
  EXPECT_TRUE(s.document().layers.records[0].alpha_locked);
  // A lock alone derives no composition.
  EXPECT_EQ(engine::composition_derivation_count(), derivations);
  // Two properties in one call make one step: the count goes from 1 to 2, and the single undo
  // below takes back both the blend mode and the colour label. The mode number 0 read there is
  // "normal", the mode the layer started with.
  s.ok("layer.set", {{"blend_mode", "screen"}, {"color_label", "violet"}});
  EXPECT_EQ(undo(), 2u);
  s.ok("history.undo");
  EXPECT_EQ(s.document().layers.rasters[0].blend_mode, 0u);
  EXPECT_EQ(s.document().layers.records[0].color_label, engine::ColorLabel::kNone);
}

TEST(LayerSet, Refusals) {
  {
    SCOPED_TRACE("organisation keys wait for the contact, whatever their value");
    BuiltinSession s;
    hold_contact(s);
    const ActionError busy{"stroke_active", "Finish the current contact before changing layer organization"};
    // Both requests ask for the value the layer already has. They are refused all the same, so the
    // contact is checked before the handler looks at whether anything would change.
    EXPECT_EQ(s.refusal("layer.set", {{"color_label", "none"}}), busy);
    EXPECT_EQ(s.refusal("layer.set", {{"pixel_locked", false}}), busy);
    // Visibility is not one of the organisation keys, so it may change with the contact open.
    s.ok("layer.set", {{"visible", false}});
    EXPECT_EQ(s.document().layers.rasters[0].visible, 0);
  }
  {
    SCOPED_TRACE("a blend mode that is no name, handed to the handler");
    BuiltinSession s;
    // Calls the handler directly, without the argument checks that execute_action makes first, so
    // that the handler's own reading of the mode name is what answers.
    auto answer = handle_layers_action(s.session, Operation::layer_properties, {{"blend_mode", "glow"}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().code, "invalid_arguments");
    EXPECT_TRUE(answer.error().message.starts_with("unknown variant `glow`")) << answer.error().message;
    // The column is the length of the name written as JSON text: glow and its two quotes make 6
    // characters. The list of known modes between the start and the end of the message is left
    // unchecked, so a new mode does not break the test.
    EXPECT_TRUE(answer.error().message.ends_with(" at line 1 column 6")) << answer.error().message;
  }
  {
    SCOPED_TRACE("multiply without a compositor; normal is fine");
    BuiltinSession s;
    s.document().compositing.backend.reset();
    EXPECT_EQ(s.refusal("layer.set", {{"blend_mode", "multiply"}}),
              (ActionError{"layer_properties", "Layer compositor library is not loaded"}));
    s.ok("layer.set", {{"blend_mode", "normal"}});
  }
  {
    SCOPED_TRACE("targets");
    BuiltinSession s;
    s.grow_to(4);
    // Index and id may be given together when they agree. Ids start at 1 and the stack is still in
    // its first order, so index 3 is layer 4; index 2 is layer 3, which makes the next call
    // contradict itself.
    s.ok("layer.set", {{"index", 3}, {"layer_id", 4}, {"visible", false}});
    EXPECT_EQ(s.document().layers.rasters[3].visible, 0);
    EXPECT_EQ(s.refusal("layer.set", {{"index", 2}, {"layer_id", 4}}),
              (ActionError{"invalid_layer", "Layer index and ID refer to different layers"}));
    EXPECT_EQ(testing::error_of(handle_layers_action(s.session, Operation::rename_layer, {{"layer_id", 0}, {"name", "x"}})),
              (ActionError{"invalid_layer", "Layer ID does not exist"}));
    EXPECT_EQ(s.refusal("layer.select", {{"index", 9}}), (ActionError{"invalid_layer", "Layer does not exist"}));
    // An index that is no whole number is ignored: the active layer.
    auto fractional = handle_layers_action(s.session, Operation::layer_properties, {{"index", 2.5}, {"visible", false}});
    ASSERT_TRUE(fractional.ok());
    EXPECT_EQ(s.document().layers.rasters[s.document().layers.active].visible, 0);
  }
}

// The steps build on each other, bottom first. Duplicating index 0 turns 1, 2, 3 into 1, copy, 2,
// 3; deleting layer 2 leaves 1, copy, 3; moving index 0 to 2 gives copy, 3, 1. The rename of index
// 2 therefore names layer 1.
TEST(LayerStructure, DeleteDuplicateMoveRename) {
  BuiltinSession s;
  EXPECT_EQ(s.refusal("layer.delete"), (ActionError{"layer_edit", "The final layer cannot be deleted"}));
  s.grow_to(3);
  const json::Value copied = s.ok("layer.duplicate", {{"index", 0}});
  EXPECT_EQ(copied["source_layer_id"], 1);
  EXPECT_EQ(copied["layer_id"], s.document().layers.records[1].id);
  EXPECT_EQ(copied["mask_ids"], json::Value::array());
  const json::Value deleted = s.ok("layer.delete", {{"layer_id", 2}});
  EXPECT_EQ(deleted["deleted_layer_id"], 2);
  EXPECT_EQ(deleted["deleted_mask_ids"], json::Value::array());
  EXPECT_EQ(deleted["layers"].size(), 3u);
  s.ok("layer.move", {{"index", 0}, {"to", 2}});
  EXPECT_EQ(s.document().layers.records[2].id, 1u);
  s.ok("layer.rename", {{"index", 2}, {"name", "Ink"}});
  EXPECT_EQ(s.ok("canvas.state")["layers"][2]["name"], "Ink");
  // A single space counts as an empty name.
  EXPECT_EQ(s.refusal("layer.rename", {{"name", " "}}),
            (ActionError{"layer_edit", "Layer name must be nonempty, single-line and at most 512 UTF-8 bytes"}));
  // Comes last because nothing here ends the contact again, and the structural edits above would
  // be refused with it open.
  hold_contact(s);
  EXPECT_EQ(s.refusal("layer.duplicate"),
            (ActionError{"stroke_active", "Finish the current contact before changing layer structure"}));
}

// The reply names the active layer by index and the selected layers by id, so selecting layer 2
// shows up as 1 in one field and as 2 in the other.
TEST(LayerSelect, OneLayerClearsTheMultiSelection) {
  BuiltinSession s;
  s.grow_to(3);
  s.ok("layer.selection.set", {{"layer_ids", {1, 3}}});
  EXPECT_EQ(s.ok("canvas.state")["selected_layer_ids"], (json::Value{1, 3}));
  const json::Value state = s.ok("layer.select", {{"layer_id", 2}});
  EXPECT_EQ(state["active_layer"], 1);
  EXPECT_EQ(state["selected_layer_ids"], (json::Value{2}));
  EXPECT_EQ(s.document().history.undo.count, 2u);  // the two layers added, nothing else
}

TEST(LayerSelectionSet, Table) {
  struct Case {
    const char* name;
    json::Value args;
    std::uint64_t active_before;  // id
    std::uint64_t active_after;   // id, or 0 for the error below
    ActionError error;
  };
  // A missing id and a repeated id share this message, so a caller can't tell the two apart from
  // the reply.
  const std::string rule = "Select between one and sixteen unique existing layer IDs";
  const Case cases[] = {
      {"keeps a listed active layer", {{"layer_ids", {3, 5}}}, 5, 5, {}},
      {"else the last listed", {{"layer_ids", {3, 5}}}, 6, 5, {}},
      {"an explicit active layer", {{"layer_ids", {3, 5}}, {"active_layer_id", 3}}, 5, 3, {}},
      {"an active layer outside the list", {{"layer_ids", {3, 5}}, {"active_layer_id", 6}}, 5, 0,
       {"invalid_layer_selection", "The active layer must belong to the layer selection"}},
      {"a missing layer", {{"layer_ids", {3, 9}}}, 5, 0, {"invalid_layer_selection", rule}},
      {"a repeated layer", {{"layer_ids", {3, 3}}}, 5, 0, {"invalid_layer_selection", rule}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    s.grow_to(6);
    s.ok("layer.select", {{"layer_id", c.active_before}});
    // Zero can stand for "refused" because layer ids start at 1. A refused selection must also
    // leave the active layer where it was.
    if (c.active_after == 0) {
      EXPECT_EQ(s.refusal("layer.selection.set", c.args), c.error);
      EXPECT_EQ(s.document().layers.records[s.document().layers.active].id, c.active_before);
    } else {
      s.ok("layer.selection.set", c.args);
      EXPECT_EQ(s.document().layers.records[s.document().layers.active].id, c.active_after);
      // The accepted rows all list layers 3 and 5, so one expected selection serves them,
      // whichever of the two ends up active.
      EXPECT_EQ(s.ok("canvas.state")["selected_layer_ids"], (json::Value{3, 5}));
    }
  }
}

// The handler's own readers, behind the schema.
TEST(LayerSelectionSet, Readers) {
  BuiltinSession s;
  s.grow_to(2);
  // Goes straight to the handler, since execute_action would check the arguments before these
  // malformed ids reached it.
  const auto select = [&](json::Value args) {
    return testing::error_of(handle_layers_action(s.session, Operation::layer_selection, args));
  };
  const ActionError bounded{"invalid_layer_selection", "Layer IDs must be bounded integers"};
  EXPECT_EQ(select({{"layer_ids", {1, "2"}}}), bounded);
  EXPECT_EQ(select({{"layer_ids", 1}}), bounded);
  EXPECT_EQ(select({{"layer_ids", {1}}, {"active_layer_id", -1}}), bounded);
  // 1 and 1.0 are one id twice.
  EXPECT_EQ(select({{"layer_ids", {1, 1.0, 2}}}),
            (ActionError{"invalid_layer_selection", "Select between one and sixteen unique existing layer IDs"}));
  hold_contact(s);
  EXPECT_EQ(s.refusal("layer.selection.set", {{"layer_ids", {1}}}),
            (ActionError{"stroke_active", "Finish the current contact before selecting layers"}));
}

TEST(LayerClear, WholeLayerAndLocks) {
  BuiltinSession s;
  s.paint_patterns(3);
  s.ok("layer.clear");
  // The reference stays on the layer's own pixel vector, so the check after the undo sees the
  // restored pixels. The patterns painted first make sure that there is something to clear and to
  // bring back.
  const auto& pixels = s.document().layers.rasters[0].pixels;
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }));
  s.ok("history.undo");
  EXPECT_FALSE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }));
  s.ok("layer.set", {{"alpha_locked", true}});
  EXPECT_EQ(s.refusal("layer.clear"), (ActionError{"alpha_locked", "Unlock layer transparency before clearing it"}));
  // Takes the transparency lock off in the same call that sets the pixel lock, so that the second
  // refusal can come from the pixel lock alone.
  s.ok("layer.set", {{"alpha_locked", false}, {"pixel_locked", true}});
  EXPECT_EQ(s.refusal("layer.clear"), (ActionError{"pixel_locked", "Unlock layer pixels before editing them"}));
}

TEST(LayerClear, OnlyTheSelectedPixels) {
  BuiltinSession s(48, 40);
  auto& pixels = s.document().layers.rasters[0].pixels;
  // Writes the plane directly, as the selection is set directly below. Neither adds to the
  // history, which is why the undo count at the end is 1, for the clear.
  std::fill(pixels.begin(), pixels.end(), 0xFF336699u);
  // The left half of every row selected.
  std::vector<std::uint8_t> coverage(48 * 40, 0);
  // Row y starts at offset y * 48, and its first 24 bytes are set to 255, full coverage.
  for (std::size_t y = 0; y < 40; ++y) std::fill_n(coverage.begin() + static_cast<std::ptrdiff_t>(y * 48), 24, 255);
  auto wire = engine::encode_selection_wire(48, 40, coverage);
  ASSERT_TRUE(wire.ok()) << wire.error();
  s.document().selection.current = wire.value();
  s.ok("layer.clear");
  // Both samples lie in row 5: column 3 is inside the selected half and becomes 0, column 30 is
  // outside and keeps its colour.
  EXPECT_EQ(pixels[5 * 48 + 3], 0u);
  EXPECT_EQ(pixels[5 * 48 + 30], 0xFF336699u);
  EXPECT_EQ(s.document().history.undo.count, 1u);
}

TEST(LayersPanelRequests, DesktopOnly) {
  {
    BuiltinSession s;
    EXPECT_EQ(s.refusal("layer.find"),
              (ActionError{"ui_unavailable",
                           "Find Layers requires the desktop. Use layer.query or group.query for headless searches."}));
    EXPECT_EQ(s.refusal("layer.rename.focus"),
              (ActionError{"ui_unavailable",
                           "Name editing controls require the desktop. Use layer.rename, group.set or adjustment.set."}));
  }
  BuiltinSession s(48, 40, desktop_client);
  EXPECT_EQ(s.ok("layer.find"), (json::Value{{"queued", true}}));
  EXPECT_EQ(s.session.presentation.size(), 1u);
  // Asking for the panel queues a presentation command and leaves the revision alone, because the
  // document has not changed.
  EXPECT_EQ(s.session.revision, 0u);
  while (s.session.presentation.size() < presentation_queue_capacity)
    ASSERT_TRUE(s.session.presentation.push(json::Value::object()).ok());
  EXPECT_EQ(s.refusal("layer.rename.focus"),
            (ActionError{"presentation_queue_full", "Wait for queued presentation commands before retrying"}));
  // The queue is still full at this point, yet the answer is about the contact, so the contact is
  // checked before the room in the queue.
  hold_contact(s);
  EXPECT_EQ(s.refusal("layer.find"), (ActionError{"stroke_active", "Lift the pen before focusing the Layers panel."}));
}

// A pen pressed and dragged on the active layer; the contact stays open
// until an up or an edit ends it.
void press_pen(BuiltinSession& s) {
  // A failed ASSERT in a helper leaves the helper, not the test that called it. Unlike
  // hold_contact, this drives real pointer events, so there is a stroke that an edit can finish.
  ASSERT_TRUE(s.run("canvas.pointer", {{"phase", "down"}, {"x", 5}, {"y", 5}}).ok());
  ASSERT_TRUE(s.run("canvas.pointer", {{"phase", "move"}, {"x", 30}, {"y", 9}}).ok());
  ASSERT_TRUE(s.session.contact.active());
}

void lift_pen(BuiltinSession& s) {
  ASSERT_TRUE(s.run("canvas.pointer", {{"phase", "up"}, {"x", 30}, {"y", 9}}).ok());
}

// Edits that end a pen contact rather than wait for it end it only once
// they are admitted: a refusal keeps the stroke open and the document as it
// was.
TEST(LayerEditsDuringAContact, RefusalsLeaveTheContactOpen) {
  struct Case {
    const char* name;
    void (*setup)(BuiltinSession&);
    const char* action;
    json::Value args;
    ActionError error;
  };
  // Each setup makes an otherwise valid edit fail. Growing to two layers leaves index 1 active, so
  // moving to 2 is one past the top, and a stack of sixteen has no room for the layer that
  // layer.via_copy would add.
  const Case cases[] = {
      {"rename to a blank name", [](BuiltinSession&) {}, "layer.rename", {{"name", " "}},
       {"layer_edit", "Layer name must be nonempty, single-line and at most 512 UTF-8 bytes"}},
      {"move past the top", [](BuiltinSession& s) { s.grow_to(2); }, "layer.move", {{"to", 2}},
       {"layer_edit", "Layer does not exist"}},
      {"multiply without a compositor", [](BuiltinSession& s) { s.document().compositing.backend.reset(); },
       "layer.set", {{"blend_mode", "multiply"}}, {"layer_properties", "Layer compositor library is not loaded"}},
      {"layer via copy of the whole layer at the layer limit", [](BuiltinSession& s) { s.grow_to(16); },
       "layer.via_copy", json::Value::object(), {"layer_transfer", "Layer count or document pixel limit reached"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltinSession s;
    c.setup(s);
    press_pen(s);
    // Taken after the pen is pressed, so the comparison is with the document in the middle of the
    // stroke and not with the one before it.
    const std::string before = s.document_digest();
    const auto undo = s.document().history.undo.count;
    EXPECT_EQ(s.refusal(c.action, c.args), c.error);
    EXPECT_TRUE(s.session.contact.active());
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.document().history.undo.count, undo);
  }
}

// An admitted edit during a contact does what lifting the pen first and
// then running the edit does: the stroke is its own undo step, and the edit
// works from the finished stroke.
TEST(LayerEditsDuringAContact, AnAdmittedEditEndsTheStrokeFirst) {
  struct Case {
    const char* action;
    json::Value args;
  };
  const Case cases[] = {
      {"layer.rename", {{"name", "Ink"}}},
      {"layer.move", {{"to", 0}}},
      {"layer.set", {{"opacity", 0.5}, {"blend_mode", "screen"}}},
      {"layer.via_copy", json::Value::object()},
      {"layer.merge_down", json::Value::object()},
      {"layer.merge_visible", json::Value::object()},
      {"layer.flatten", json::Value::object()},
      {"layer.stamp_visible", json::Value::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    BuiltinSession during;
    BuiltinSession lifted;
    // Both sessions get the same layers and the same drag. They differ in one thing: the second
    // lifts the pen itself before the edit, and so gives the expected result.
    for (BuiltinSession* s : {&during, &lifted}) {
      s->grow_to(3);
      press_pen(*s);
    }
    lift_pen(lifted);
    during.ok(c.action, c.args);
    lifted.ok(c.action, c.args);
    EXPECT_FALSE(during.session.contact.active());
    EXPECT_EQ(during.document_digest(), lifted.document_digest());
    EXPECT_EQ(during.document().history.undo.count, lifted.document().history.undo.count);
    // One undo takes back the edit alone. If the stroke and the edit had been joined into one
    // step, the first session would lose its stroke here and the digests would differ.
    during.ok("history.undo");
    lifted.ok("history.undo");
    EXPECT_EQ(during.document_digest(), lifted.document_digest());
  }
}

}  // namespace
}  // namespace tavelu::application
