// Random group and layer edits through the engine's own edit steps, each
// undone and redone at once: after the undo the planes and the compact
// Composition text equal the state before (allocators at their peaks), after
// the redo the state after, and the document validates at every point. A
// refused edit changes nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/document/pixel_writes.h"
#include "engine/edits/group_copies.h"
#include "engine/edits/group_edits.h"
#include "engine/edits/group_merges.h"
#include "engine/edits/layer_creation.h"
#include "engine/edits/layer_list_edits.h"
#include "engine/edits/layer_properties.h"
#include "engine/edits/layer_selection.h"
#include "engine/edits/new_layer.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

using fixtures::group_item;
using fixtures::layer_item;

class RandomEdits {
 public:
  explicit RandomEdits(uint32_t seed) : random_(seed), document_(fixtures::editable_document(3, 16, 12)) {}

  // One random edit, undone and redone; the name of what was tried.
  std::string step() {
    // Taken before the edit, as the state that a refusal, a no-op and an undo must each lead back
    // to.
    const Recorded before = fixtures::record(document_);
    const uint64_t undo = document_.history.undo.count;
    std::string name;
    const Result<void, std::string> outcome = edit(name);
    // A refusal is checked against the planes, the composition text and the undo count. No peaks
    // are passed here, unlike in the undo checks: the text is compared with the earlier one
    // directly.
    if (!outcome.ok()) {
      EXPECT_EQ(fixtures::planes_digest(document_), before.planes) << name << ": " << outcome.error();
      EXPECT_EQ(fixtures::composition_text(snapshot_document_state(document_)),
                fixtures::composition_text(before.composition))
          << name << ": " << outcome.error();
      EXPECT_EQ(document_.history.undo.count, undo) << name;
      return name + " (refused: " + outcome.error() + ")";
    }
    // Accepted edits that turn out to be no-ops count as well, since this comes before the steps
    // are known.
    ++succeeded_;
    expect_valid(name + " after the edit");
    // The counts are unsigned, so a fall in the undo count would wrap to a huge number and fail
    // the check below too.
    const uint64_t steps = document_.history.undo.count - undo;
    EXPECT_LE(steps, 1u) << name;
    const Recorded after = fixtures::record(document_);
    // Read while the edit is still applied. An undo brings back the content but leaves the
    // allocators where the edit took them, so the earlier state is compared with these values in
    // place of its own.
    const fixtures::Peaks peaks = fixtures::peaks_of(document_);
    // Nothing was recorded, so an undo here would take back an earlier edit. The document must
    // equal the state before instead.
    if (steps == 0) {
      fixtures::expect_at(document_, before, peaks, name + ", a no-op");
      return name;
    }
    undo_document_edit(document_);
    fixtures::expect_at(document_, before, peaks, name + " undone");
    expect_valid(name + " undone");
    // The step ends with the edit in place, so the next random edit builds on it and the document
    // keeps changing over a run.
    redo_document_edit(document_);
    fixtures::expect_at(document_, after, peaks, name + " redone");
    expect_valid(name + " redone");
    return name;
  }

  int succeeded() const { return succeeded_; }

 private:
  using Recorded = fixtures::Recorded;

  void expect_valid(const std::string& where) {
    auto valid = validate_document_state(document_);
    EXPECT_TRUE(valid.ok()) << where << ": " << valid.error();
  }

  // Uniform over 0 to count - 1. The count must be at least 1: with 0 the subtraction wraps and
  // the whole uint64_t range is drawn.
  uint64_t pick(uint64_t count) { return std::uniform_int_distribution<uint64_t>(0, count - 1)(random_); }
  bool coin() { return pick(2) == 0; }

  uint64_t layer_count() const { return document_.layers.rasters.size(); }

  std::vector<uint64_t> group_ids() const {
    return document_.layers.groups ? collect_group_ids(document_.layers.groups->groups) : std::vector<uint64_t>{};
  }
  // A group id, or one that does not exist now and then.
  uint64_t any_group() {
    const std::vector<uint64_t> ids = group_ids();
    // The condition is the whole of "empty or one in eight". Then the id is 1 to 20, which may
    // still happen to exist; otherwise it is one of the current groups. The empty test comes first
    // and keeps pick() from being given 0.
    return ids.empty() || pick(8) == 0 ? 1 + pick(20) : ids[pick(ids.size())];
  }
  // A random child list of the tree: the roots or a group's.
  std::vector<GroupItem> some_list(TreeParent& parent) {
    // The effective tree gives a list of roots even while the document stores no tree. A parent of
    // 0 stands for the roots, and the choice is handed back through the parameter.
    const GroupTree tree = effective_group_tree(document_);
    const std::vector<uint64_t> ids = group_ids();
    parent = ids.empty() || coin() ? 0 : ids[pick(ids.size())];
    return parent == 0 ? tree.roots : find_group(tree.groups, parent).value()->children;
  }
  // Each item is taken with a chance of one in three, so the result may be empty, and the shuffle
  // means callers can't count on tree order.
  std::vector<GroupItem> some_members(const std::vector<GroupItem>& list) {
    std::vector<GroupItem> members;
    for (const GroupItem& item : list)
      if (pick(3) == 0) members.push_back(item);
    std::shuffle(members.begin(), members.end(), random_);
    return members;
  }

  Result<void, std::string> edit(std::string& name) {
    // Twelve numbered cases and the default cover the thirteen values. Each case sets the name
    // before it can return, so a refusal is reported under it.
    switch (pick(13)) {
      case 0: {
        name = "create";
        TreeParent parent = 0;
        // This has to run before the next statement, which reads the parent that some_list()
        // filled in.
        const std::vector<GroupItem> members = some_members(some_list(parent));
        const std::optional<TreeParent> given = coin() ? std::optional<TreeParent>(parent) : std::nullopt;
        return fixtures::done(create_group(document_, members, coin() ? std::optional<std::string>("Ink") : std::nullopt,
                                           given));
      }
      case 1: {
        name = "set";
        // Each property is set about half the time and otherwise left unset, so an edit may change
        // several values, one or none.
        GroupProperties properties;
        if (coin()) properties.name = "Named " + std::to_string(pick(3));
        if (coin()) properties.visible = coin();
        if (coin()) properties.opacity = static_cast<uint8_t>(pick(256));
        if (coin()) properties.blend_mode = static_cast<uint32_t>(pick(26));
        if (coin()) properties.compositing = coin() ? GroupCompositing::kPassThrough : GroupCompositing::kIsolated;
        return set_group_properties(document_, any_group(), properties);
      }
      case 2: {
        name = "move";
        TreeParent from = 0;
        // Source and destination lists are drawn separately, so the same list may come up twice,
        // or a group may be asked to move into itself or its own subtree.
        std::vector<GroupItem> items = some_members(some_list(from));
        TreeParent parent = 0;
        const std::vector<GroupItem> destination = some_list(parent);
        // The index runs one past the place for appending: for three children it is 0 to 4, where
        // 3 is the end of the list.
        return move_tree_items(document_, items, parent, pick(destination.size() + 2));
      }
      case 3:
        name = "ungroup";
        return ungroup_group(document_, any_group());
      case 4:
        name = "delete group";
        return delete_group(document_, any_group());
      case 5:
        name = "duplicate group";
        return fixtures::done(duplicate_group(document_, any_group()));
      case 6:
        name = "merge group";
        return fixtures::done(merge_group(document_, any_group()));
      case 7: {
        name = "new layer";
        NewLayerPlacement placement;
        const std::vector<uint64_t> ids = group_ids();
        if (!ids.empty() && coin()) placement.parent_id = ids[pick(ids.size())];
        auto plan = plan_new_layer(document_, placement);
        // Planning comes first and can fail; the plan is applied only after it succeeds.
        if (!plan.ok()) return fail(std::move(plan).error());
        apply_new_layer_plan(document_, std::move(plan).value());
        return {};
      }
      case 8:
        name = "duplicate layer";
        return create_layer_from_copy(document_, pick(layer_count()), std::nullopt);
      case 9:
        name = "delete layer";
        return delete_document_layer(document_, pick(layer_count()));
      case 10:
        name = "move layer";
        return reorder_document_layer(document_, pick(layer_count()), pick(layer_count()));
      case 11: {
        name = "layer properties";
        const uint64_t index = pick(layer_count());
        // Starting from the current values keeps the properties that are not drawn here unchanged.
        LayerProperties values = current_layer_properties(document_, index);
        values.visible = coin();
        values.opacity = static_cast<uint8_t>(pick(256));
        values.blend_mode = static_cast<uint32_t>(pick(8));
        return set_layer_properties(document_, index, values);
      }
      default: {
        name = "paint";
        const uint64_t index = pick(layer_count());
        // The region stays within the 16 by 12 document: at most 7 + 8 = 15 across and 5 + 6 = 11
        // down.
        const PixelRegion region{pick(8), pick(6), 1 + pick(8), 1 + pick(6)};
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(random_() & 0xFFFFFFu);
        // A false return is turned into a refusal, so step() also checks that nothing changed.
        if (!replace_layer_region(document_, index, region, std::vector<uint32_t>(region.w * region.h, colour)))
          return fail(std::string("nothing painted"));
        return {};
      }
    }
  }

  // The single source of all draws. Adding, removing or reordering a draw changes every later edit
  // of a seed, and the distribution's results may differ between standard libraries.
  std::mt19937 random_;
  Document document_;
  int succeeded_ = 0;
};

TEST(GroupHistoryProperty, RandomEditsUndoAndRedoExactly) {
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    RandomEdits edits(seed);
    for (int k = 0; k < 100; ++k) {
      const std::string tried = edits.step();
      // Stops at the first failure, because later edits would start from a state already known to
      // be wrong and hide the edit that caused it.
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "seed " << seed << ", edit " << k << ": " << tried;
        return;
      }
    }
    // Most random edits are accepted; a run of refusals would test nothing.
    EXPECT_GT(edits.succeeded(), 40) << seed;
  }
}

}  // namespace
}  // namespace tavelu::engine
