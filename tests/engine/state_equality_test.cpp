// Telling a document's state equal to a recorded composition in place gives
// what comparing a snapshot of it gives, whichever member changed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "composition_fixtures.h"
#include "engine/replay/state_equality.h"

namespace tavelu::engine {
namespace {

// Two layers, layer 2 in group 1, a Levels adjustment and a layer mask.
Document grouped_document() {
  Document document = fixtures::layered_document(3);
  // The cases below write straight into groups[0], adjustments[0].body.levels and
  // masks.state.items[0], so the document has to hold a group, a Levels adjustment and a mask.
  // Dropping one of these calls would make such a change write to an element that isn't there.
  fixtures::put_group(document, GroupCompositing{});
  fixtures::put_adjustment(document, fixtures::levels_body());
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2}, 100);
  return document;
}

// Without a tree, a document with adjustment ids stores a flat one.
Document flat_document_with_adjustment_ids() {
  Document document = fixtures::layered_document(2);
  // Set while no tree is present, which is the state the two flat-tree cases need. One of them
  // later moves the value from 3 to 4 and expects the difference to be seen.
  document.layers.next_adjustment_id = 3;
  return document;
}

// Every case pairs a fresh document with a single change and checks two things: that the snapshot
// comparison gives the verdict written in the table, and that the in-place comparison gives the
// same one.
TEST(DocumentStateEquality, AgreesWithComparingASnapshot) {
  struct Case {
    const char* name;
    // Called twice per case, once for the recorded side and once for the live one. It has to build
    // equal documents each time, or the cases that change nothing would fail.
    Document (*make)();
    std::function<void(Document&)> change;
    // The verdict is written by hand, so two comparisons that agree on a wrong answer still fail
    // the test.
    bool equal;
  };
  // Wraps the fixture call because make takes no arguments. A lambda without captures converts to
  // the plain function pointer that Case stores.
  const auto plain = [] { return fixtures::layered_document(2); };
  const std::vector<Case> cases = {
      {"nothing, plain", plain, [](Document&) {}, true},
      {"nothing, grouped", grouped_document, [](Document&) {}, true},
      {"nothing, flat tree of adjustment ids", flat_document_with_adjustment_ids, [](Document&) {}, true},
      {"pixels are not state", plain, [](Document& d) { d.layers.rasters[0].pixels[3] = 7; }, true},
      {"the next group id 1 is stored as 0", plain, [](Document& d) { d.layers.next_group_id = 1; }, true},
      {"a visibility", plain, [](Document& d) { d.layers.rasters[1].visible = 0; }, false},
      {"an opacity", plain, [](Document& d) { d.layers.rasters[0].opacity = 3; }, false},
      {"a blend mode", plain, [](Document& d) { d.layers.rasters[1].blend_mode = 2; }, false},
      {"a layer fewer", plain, [](Document& d) { d.layers.rasters.pop_back(); }, false},
      {"a layer name", plain, [](Document& d) { d.layers.records[0].name = "Ink"; }, false},
      {"the selected layers", plain, [](Document& d) { d.layers.selected_ids = {2, 3}; }, false},
      {"the next layer id", plain, [](Document& d) { ++d.layers.next_layer_id; }, false},
      {"the next group id", plain, [](Document& d) { d.layers.next_group_id = 5; }, false},
      {"a graph node moved", plain, [](Document& d) { d.compositing.graph.nodes[0].position.x += 1; }, false},
      {"the graph unlinked", plain, [](Document& d) { d.compositing.graph.linked = false; }, false},
      {"a group tree added", plain, [](Document& d) { d.layers.groups = fixtures::flat_tree(d); }, false},
      {"the group tree dropped", grouped_document, [](Document& d) { d.layers.groups.reset(); }, false},
      {"a group's opacity", grouped_document, [](Document& d) { d.layers.groups->groups[0].opacity = 9; }, false},
      {"an adjustment's levels", grouped_document,
       [](Document& d) { d.layers.groups->adjustments[0].body.levels->input_black = 40; }, false},
      {"the flat tree's adjustment ids", flat_document_with_adjustment_ids,
       [](Document& d) { d.layers.next_adjustment_id = 4; }, false},
      {"the workflow version", plain, [](Document& d) { d.workflow.version = 2; }, false},
      {"a mask's density", grouped_document, [](Document& d) { d.masks.state.items[0].density = 90; }, false},
      {"the last transform", plain, [](Document& d) { d.last_transform = StoredTransform{}; }, false},
      {"the resolution", plain, [](Document& d) { d.document_info.resolution_ppi = 300; }, false},
  };
  for (const Case& c : cases) {
    // All cases run in one test body, so the trace is what names the case in a failure message.
    SCOPED_TRACE(c.name);
    const Document base = c.make();
    const Composition recorded = snapshot_document_state(base);
    // Built anew rather than copied from base, so the change can't reach the document that was
    // recorded.
    Document live = c.make();
    c.change(live);
    const bool by_snapshot = replay::composition_equal(snapshot_document_state(live), recorded);
    EXPECT_EQ(by_snapshot, c.equal);
    // Measured against by_snapshot and not c.equal, because agreement between the two comparisons
    // is the property under test. The line before has already tied by_snapshot to the table.
    EXPECT_EQ(replay::document_state_equal(live, recorded), by_snapshot);
  }
}

}  // namespace
}  // namespace tavelu::engine
