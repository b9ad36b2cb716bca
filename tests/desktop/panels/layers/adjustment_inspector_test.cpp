// The adjustment inspector's draft: what its notices say when the
// document moved on, and the arguments its Apply sends.

#include "desktop/panels/layers/adjustment_inspector.h"

#include <gtest/gtest.h>

#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "layer_documents.h"

namespace tavelu::desktop {
namespace {

// Builds three layers and one levels controller with id 4. The controller's data sits in the
// tree's flat adjustments list either way; only the item that refers to it moves, between the end
// of the roots and the group "Face".
engine::Document document_with_controller(bool at_root) {
  engine::Document document = testing::layer_document(3);
  engine::GroupTree tree;
  engine::Adjustment controller;
  controller.id = 4;
  controller.body.name = "Tone";
  controller.body.node_type = "compositing.levels";
  tree.adjustments.push_back(controller);
  tree.roots = {testing::layer_item(1), testing::layer_item(2), testing::layer_item(3)};
  if (at_root) {
    tree.roots.push_back(testing::adjustment_item(4));
  } else {
    tree.groups.push_back(testing::group(1, "Face", {testing::adjustment_item(4)}));
    tree.roots.push_back(testing::group_item(1));
  }
  document.layers.groups = tree;
  return document;
}

// The notice depends on three things: whether the draft was edited, whether the revision moved
// past the draft's own, and whether the controller and the bound layers are still as the draft
// knew them.
TEST(AdjustmentDraftNotice, StaleDraftsAskForARefreshOrAReload) {
  const engine::Document root = document_with_controller(true);
  const engine::Adjustment controller = root.layers.groups->adjustments[0];
  // Base and draft start out equal, at revision 10. The two changes below make it an edited draft
  // bound to layers 1 and 3; an unedited one would give no notice at any revision.
  AdjustmentDraft bound{controller, controller, {}, 10};
  bound.draft.body.opacity = 128;
  bound.draft.body.target_layer_ids = std::vector<std::uint64_t>{1, 3};

  struct Case {
    const char* what;
    std::function<void(AdjustmentDraft&, engine::Document&)> change;
    std::uint64_t revision;
    DraftNotice notice;
  };
  // At revision 11 an edited draft gets artwork_changed only if the controller still equals its
  // base, the draft names target layers and those layers exist. If one of these fails, the result
  // is document_changed.
  const Case cases[] = {
      {"fresh", [](AdjustmentDraft&, engine::Document&) {}, 10, DraftNotice::none},
      {"painting moved the revision", [](AdjustmentDraft&, engine::Document&) {}, 11, DraftNotice::artwork_changed},
      {"another client changed the controller",
       [](AdjustmentDraft&, engine::Document& d) { d.layers.groups->adjustments[0].body.name = "Other"; }, 11,
       DraftNotice::document_changed},
      {"a bound layer is gone", [](AdjustmentDraft&, engine::Document& d) { d.layers.records[2].id = 9; }, 11,
       DraftNotice::document_changed},
      {"not bound", [](AdjustmentDraft& a, engine::Document&) { a.draft.body.target_layer_ids.reset(); }, 11,
       DraftNotice::document_changed},
      {"unedited drafts follow the document",
       [](AdjustmentDraft& a, engine::Document&) { a.draft = a.base; }, 11, DraftNotice::none},
  };
  for (const Case& c : cases) {
    // Each case starts again from the bound draft and the root document.
    AdjustmentDraft draft = bound;
    engine::Document document = root;
    c.change(draft, document);
    EXPECT_EQ(adjustment_draft_notice(draft, document, c.revision), c.notice) << c.what;
  }
  // Inside a group a bound draft can only be reloaded.
  AdjustmentDraft nested = bound;
  // The draft and the revision are those of the painting case above, which gives artwork_changed;
  // only the controller's place in the tree differs.
  EXPECT_EQ(adjustment_draft_notice(nested, document_with_controller(false), 11), DraftNotice::document_changed);
}

// Opacity is stored as a byte and sent as a fraction, so 128 becomes 128 / 255, about 0.502. The
// filter number is sent as its name. The amount 0.5 is exact in both float and double, which lets
// the parameters be compared as whole JSON.
TEST(AdjustmentDraftApply, ArgumentsOfADraft) {
  engine::AdjustmentBody body;
  body.name = "Tone";
  body.visible = false;
  body.opacity = 128;
  body.node_type = "compositing.filter";
  body.filter = 0;
  body.amount = 0.5f;
  json::Value args = adjustment_set_arguments(body, 4);
  EXPECT_EQ(args["adjustment_id"], 4u);
  EXPECT_EQ(args["name"], "Tone");
  EXPECT_EQ(args["visible"], false);
  EXPECT_DOUBLE_EQ(args["opacity"].get<double>(), 128.0 / 255.0);
  EXPECT_EQ(args["node_type"], "compositing.filter");
  EXPECT_EQ(args["scope"], "affect_below");
  EXPECT_FALSE(args.contains("target_layer_ids"));
  EXPECT_EQ(args["parameters"], (json::Value{{"filter", "invert"}, {"amount", 0.5}}));
  // The scope is derived from the presence of target ids: without them the key is left out and the
  // scope is affect_below. The ids keep their given order, 5 before 2.
  body.target_layer_ids = std::vector<std::uint64_t>{5, 2};
  args = adjustment_set_arguments(body, 4);
  EXPECT_EQ(args["scope"], "targets");
  EXPECT_EQ(args["target_layer_ids"], (json::Value{5, 2}));
}

}  // namespace
}  // namespace tavelu::desktop
