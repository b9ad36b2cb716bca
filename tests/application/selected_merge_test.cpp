// Merging chosen layers: the id reader, plans and the desktop review, the
// merge of the current selection, and the rule that a merge whose display
// render fails is taken back whole.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/layers/selected_merge.h"
#include "application/session/edit_rollback.h"
#include "application/session/session_snapshot.h"
#include "builtin_session.h"
#include "failing_renders.h"
#include "engine/history/history.h"
#include "engine/native_backend.h"

namespace tavelu::application {
namespace {

using testing::BuiltinSession;

// Two codes are kept apart. A list of whole numbers that breaks the rule on count or repeats, or
// that holds id 0, gives selected_merge. A missing list, a string in its place, a fraction or a
// negative number gives invalid_arguments.
TEST(SelectedMergeIds, Reader) {
  struct Case {
    json::Value args;
    std::string code;
  };
  const Case cases[] = {
      {{{"layer_ids", {4, 4}}}, "selected_merge"},     {{{"layer_ids", {4}}}, "selected_merge"},
      {{{"layer_ids", {0, 4}}}, "selected_merge"},     {{{"layer_ids", {4, 4.5}}}, "invalid_arguments"},
      {json::Value::object(), "invalid_arguments"},    {{{"layer_ids", {4, -1}}}, "invalid_arguments"},
      {{{"layer_ids", "4,5"}}, "invalid_arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_text(c.args).value());
    auto read = read_selected_merge_layer_ids(c.args);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, c.code);
    if (c.code == "selected_merge") {
      EXPECT_EQ(read.error().message, "Supply between two and sixteen unique layer IDs");
    }
  }
  // The reader keeps the order it was given, 5 before 2. Sorting shows up later, in the plan's
  // answer, where 4, 2 becomes 2, 4.
  EXPECT_EQ(read_selected_merge_layer_ids({{"layer_ids", {5, 2}}}).value(), (std::vector<std::uint64_t>{5, 2}));
}

TEST(SelectedMerge, PlansReviewAndMerges) {
  BuiltinSession s;
  s.grow_to(5);
  s.paint_patterns(9);
  {
    SCOPED_TRACE("a plan during a contact changes nothing and says so");
    // A recording in place is what counts as a contact here: the plan then reports contact_active,
    // and the merge itself is refused until the recording is reset.
    s.session.contact.recording = capture_atomic_snapshot(s.session, false);
    const std::string before = s.document_digest();
    const json::Value plan = s.ok("layer.merge_selected.plan", {{"layer_ids", {4, 2}}});
    // Ids given as 4, 2 come back as 2, 4. The plan names layer 4, the topmost, as the one that
    // takes the result, and reports layer 3 because it lies between the two without being chosen.
    EXPECT_EQ(plan["layer_ids"], (json::Value{2, 4}));
    EXPECT_EQ(plan["layer_id"], 4);
    EXPECT_EQ(plan["interleaved_unselected_ids"], (json::Value{3}));
    EXPECT_EQ(plan["backdrop_policy"], "selected_only_transparent");
    EXPECT_EQ(plan["common_parent_id"], 0);
    EXPECT_EQ(plan["contact_active"], true);
    EXPECT_EQ(plan["drawing"], false);
    EXPECT_EQ(plan["output_buffer_bytes"], 48 * 40 * 4);
    EXPECT_EQ(s.document_digest(), before);
    EXPECT_EQ(s.refusal("layer.merge_selected", {{"layer_ids", {4, 2}}}),
              (ActionError{"stroke_active", "Finish the current contact before merging selected layers"}));
    s.session.contact.recording.reset();
  }
  // The ids are checked before the desktop is asked for: 4, 4 fails on the repeat, while the valid
  // pair 4, 2 in the next call gets as far as ui_unavailable.
  EXPECT_EQ(s.refusal("layer.merge_selected.open", {{"layer_ids", {4, 4}}}),
            (ActionError{"selected_merge", "Supply between two and sixteen unique layer IDs"}));
  EXPECT_EQ(s.refusal("layer.merge_selected.open", {{"layer_ids", {4, 2}}}),
            (ActionError{"ui_unavailable", "Selected merge review requires the desktop; use layer.merge_selected.plan "
                                           "and layer.merge_selected for headless editing"}));
  {
    SCOPED_TRACE("three selected layers merge into the topmost one's record");
    s.ok("layer.selection.set", {{"layer_ids", {1, 3, 5}}});
    // Layers 1, 3 and 5 become one, so five layers drop to three: 2, 4 and the merged 5. The undo
    // afterwards brings back five for the next block.
    const json::Value state = s.ok("layer.merge");
    EXPECT_EQ(state["layer_id"], 5);
    EXPECT_EQ(state["layers"].size(), 3u);
    s.ok("history.undo");
    EXPECT_EQ(s.document().layers.rasters.size(), 5u);
  }
  {
    SCOPED_TRACE("one selected layer merges down");
    s.ok("layer.select", {{"layer_id", 3}});
    // With a single layer selected, the same action takes the layer below as its partner and keeps
    // the lower id: 3 goes into 2, which leaves four of the five layers.
    const json::Value state = s.ok("layer.merge");
    EXPECT_EQ(state["layer_id"], 2);
    EXPECT_EQ(state["layers"].size(), 4u);
  }
}

TEST(SelectedMerge, TheReviewOnTheDesktop) {
  BuiltinSession s(48, 40, desktop_client);
  s.grow_to(3);
  EXPECT_EQ(s.ok("layer.merge_selected.open", {{"layer_ids", {1, 3}}}),
            (json::Value{{"queued", true}, {"applied", false}, {"runtime", "desktop"}}));
  const auto queued = s.session.presentation.take_all();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]["id"], "layer.merge_selected.open");
  EXPECT_EQ(queued[0]["value"]["layer_ids"], (json::Value{1, 3}));
  EXPECT_EQ(queued[0]["document_identity"], s.document().identity);
  EXPECT_EQ(s.session.revision, 2u);  // two layers added; the review bumps nothing
}

using testing::FailingRenders;

// Five painted layers, the fourth multiply so the display goes through the
// compositor; a redo step waiting. The merge itself renders once through
// the compositor, the display after it fails.
struct FailingRenderSession {
  BuiltinSession s;
  std::shared_ptr<FailingRenders> backend;

  FailingRenderSession() {
    // Deleting the sixth layer and undoing that leaves six layers and one redo step. The painting
    // and the blend change that follow must not clear this step, because the first rollback test
    // asserts a redo count of 1.
    s.grow_to(6);
    s.ok("layer.delete", {{"index", 5}});
    s.ok("history.undo");
    s.paint_patterns(4);
    backend = std::make_shared<FailingRenders>(s.document().compositing.backend);
    s.document().compositing.backend = backend;
    s.document().layers.rasters[3].blend_mode = 1;
    // The blend mode was written straight into the raster, past the actions, so the damage is
    // marked by hand before the display is rendered.
    engine::mark_document_fully_damaged(s.document());
    (void)s.display_digest();
  }
};

TEST(EditRollback, AMergeWhoseRenderFailsIsTakenBack) {
  FailingRenderSession f;
  BuiltinSession& s = f.s;
  const std::string document = s.document_digest();
  const auto undo = s.document().history.undo.count;
  const auto redo = s.document().history.redo.count;
  const auto revision = s.session.revision;
  ASSERT_EQ(redo, 1u);
  f.backend->passes_left = 1;
  EXPECT_EQ(s.refusal("layer.merge_selected", {{"layer_ids", {1, 2}}}),
            (ActionError{"selected_merge_render", "Compositor render failed for the test"}));
  EXPECT_EQ(s.document_digest(), document);
  EXPECT_EQ(s.document().history.undo.count, undo);
  EXPECT_EQ(s.document().history.redo.count, redo);
  EXPECT_EQ(s.session.revision, revision);
  // Once renders work again the redo step waiting before is still there.
  f.backend->passes_left = -1;
  s.ok("history.redo");
  // Redo runs the deletion of the sixth layer again, so six layers become five.
  EXPECT_EQ(s.document().layers.rasters.size(), 5u);
}

TEST(EditRollback, InsideALayerHistoryGroup) {
  FailingRenderSession f;
  BuiltinSession& s = f.s;
  engine::Document& d = s.document();
  // The group is opened before the rename so that the rename is recorded as its entry. Taking the
  // merge back must then leave that one entry in place, and the group must still close normally.
  ASSERT_TRUE(engine::open_layer_history_group(d).ok());
  s.ok("layer.rename", {{"index", 0}, {"name", "kept"}});
  const std::string document = s.document_digest();
  f.backend->passes_left = 1;
  EXPECT_EQ(s.refusal("layer.merge_selected", {{"layer_ids", {1, 2}}}).code, "selected_merge_render");
  EXPECT_EQ(s.document_digest(), document);
  ASSERT_EQ(d.history.open_group->entries.size(), 1u);
  ASSERT_TRUE(engine::close_layer_history_group(d).ok());
  EXPECT_EQ(d.layers.records[0].name, "kept");
}

}  // namespace
}  // namespace tavelu::application
