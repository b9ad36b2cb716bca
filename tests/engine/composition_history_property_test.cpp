// Random documents are edited (pixels, layers, groups, masks, adjustments,
// renames, batches), then every step is undone and redone. After each undo and
// redo the planes (by SHA-256) and the compact Composition text must equal the
// state recorded when that point was first reached, except that no allocator
// goes back: every id allocator and the mask version keep their highest value,
// and a document that ever allocated an adjustment keeps a tree to hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "composition_text.h"
#include "edit_round_trip.h"
#include "engine/composition/state_validation.h"
#include "engine/edits/structural_edit.h"
#include "engine/document/pixel_writes.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/masks/mask_history.h"

namespace tavelu::engine {
namespace {

using fixtures::expected_text;
using fixtures::Peaks;
using fixtures::planes_digest;
using fixtures::Recorded;

// The non-pixel parts a structural edit builds on copies before it applies them.
struct Candidate {
  // Records and layers are parallel: entry i of each describes the same layer, so edits insert,
  // erase and reorder both together.
  std::vector<LayerRecord> records;
  std::vector<LayerComposition> layers;
  std::optional<GroupTree> groups;
  Graph graph;
  MaskState masks;
  // The allocators are copied too, so an edit that is refused after taking an id does not use it
  // up in the document.
  uint64_t next_layer_id = 0;
  uint64_t next_group_id = 0;
};

// Edits are built on a Candidate and reach the document through structural, except for painting
// and renaming, which call the engine directly. Random choices come from one seeded engine, so a
// case repeats exactly with the same standard library.
class Editor {
 public:
  Editor(uint32_t seed, uint64_t width, uint64_t height) : random_(seed) {
    document_ = fixtures::layered_document(2, width, height);
    document_.compositing.backend = std::make_shared<fixtures::TestBackend>();
    // Installs the derived state before the first record, because layered_document leaves it
    // underived and changing the backend calls for a new derivation.
    EXPECT_TRUE(refresh_composition_state(document_).ok());
  }

  Recorded record() const { return {planes_digest(document_), snapshot_document_state(document_)}; }

  // Meant to be read after the last edit and before the first undo, when the allocators have
  // reached their highest values. Without a tree the adjustment allocator counts as 0.
  Peaks peaks() const {
    const Composition now = snapshot_document_state(document_);
    return {now.next_layer_id, now.next_group_id, now.groups ? now.groups->next_adjustment_id : 0,
            now.raster_masks.next_id, now.raster_masks.version};
  }

  // The document shows the recorded point, allocators at their peaks.
  void expect_at(const Recorded& recorded, const Peaks& peaks, const std::string& where) const {
    // ASSERT macros return without a value, so this function has to be void. They leave this
    // function, not the calling test, and the text is not compared when the planes already differ.
    ASSERT_EQ(planes_digest(document_), recorded.planes) << where;
    ASSERT_EQ(fixtures::composition_text(snapshot_document_state(document_)),
              expected_text(recorded.composition, peaks))
        << where;
  }

  // One random edit that records exactly one step; false when it was refused.
  bool edit() {
    // Thirteen equally likely outcomes: painting has two of them, and the default takes the
    // remaining value, 10.
    switch (pick(13)) {
      case 0:
      case 1: return paint();
      case 2: return add_layer();
      case 11: return delete_layer();
      case 12: return reorder_layers();
      case 3: return add_group();
      case 4: return change_group();
      case 5: return add_adjustment();
      case 6: return add_mask();
      case 7: return replace_mask_samples();
      case 8: return remove_mask();
      case 9: return change_layer();
      default: return rename_in_a_batch();
    }
  }

  Document& document() { return document_; }

 private:
  // Gives 0 to count - 1, so pick(6) ends at 5. The count must be at least 1, because 0 - 1 wraps
  // around to the largest value; callers check for empty lists first.
  uint32_t pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random_); }
  // Alpha is fixed at 255 and the other 24 bits are random, so painted pixels are opaque.
  uint32_t pixel() { return 0xFF000000u | (random_() & 0xFFFFFFu); }

  // Everything is copied, so a caller can change the result freely and drop it when the edit turns
  // out to be impossible.
  Candidate candidate() const {
    Candidate c;
    c.records = document_.layers.records;
    for (const Raster& raster : document_.layers.rasters) {
      c.layers.push_back({raster.visible, raster.opacity, raster.blend_mode});
    }
    c.groups = document_.layers.groups;
    c.graph = document_.compositing.graph;
    c.masks = document_.masks.state;
    c.next_layer_id = document_.layers.next_layer_id;
    c.next_group_id = document_.layers.next_group_id;
    return c;
  }

  // Derives from the candidate, then applies it in the one structural-edit order.
  bool structural(const Candidate& c, std::optional<RasterPart> raster_part, std::optional<MaskChange> mask_part,
                  const std::function<void(Document&)>& storage = nullptr) {
    // Derivation takes modes and opacities as separate lists, in the same order as the layers.
    std::vector<uint32_t> modes;
    std::vector<uint8_t> opacities;
    for (const LayerComposition& layer : c.layers) {
      modes.push_back(layer.blend_mode);
      opacities.push_back(layer.opacity);
    }
    auto state = derive_composition_state(
        document_, {c.graph, c.groups, c.records, modes, opacities, c.next_group_id, c.masks, true});
    // Derivation works from the candidate, so a refusal leaves here before the document has been
    // touched or a step recorded.
    if (!state.ok()) return false;
    commit_structural_edit(document_, std::move(state).value(), [&](Document& d) {
      // Storage must change first: the loop below writes raster i for every candidate layer, and
      // after adding a layer the document has that many rasters only once this has run.
      if (storage) storage(d);
      d.layers.records = c.records;
      for (size_t i = 0; i < c.layers.size(); ++i) {
        d.layers.rasters[i].visible = c.layers[i].visible;
        d.layers.rasters[i].opacity = c.layers[i].opacity;
        d.layers.rasters[i].blend_mode = c.layers[i].blend_mode;
      }
      d.layers.groups = c.groups;
      // Mirrors the tree's allocator, and is 0 when there is no tree.
      d.layers.next_adjustment_id = c.groups ? c.groups->next_adjustment_id : 0;
      d.layers.next_layer_id = c.next_layer_id;
      d.layers.next_group_id = c.next_group_id;
      d.compositing.graph = c.graph;
      d.masks.state = c.masks;
      // Moves the parts out of the enclosing call, so this callback can run only once. They hold
      // what undo needs beyond the non-pixel state.
      return StorageChange{std::move(raster_part), std::move(mask_part)};
    });
    // A failure is reported but does not stop the run, and the edit still counts as recorded.
    EXPECT_TRUE(validate_document_state(document_).ok()) << validate_document_state(document_).error();
    return true;
  }

  GroupTree tree_of(const Candidate& c) const {
    if (c.groups) return *c.groups;
    GroupTree tree = fixtures::flat_tree(document_);
    // A document that has not allocated an adjustment holds 0, while a tree starts at 1. If the
    // document has already reached 5, the new tree continues from 5, so no id is given out twice.
    tree.next_adjustment_id = std::max<uint64_t>(1, document_.layers.next_adjustment_id);
    return tree;
  }

  std::vector<uint64_t> ids_of(const Candidate& c) const { return layer_ids_of(c.records); }

  bool paint() {
    const uint64_t layer = pick(static_cast<uint32_t>(document_.layers.rasters.size()));
    const uint64_t w = 1 + pick(static_cast<uint32_t>(document_.width));
    const uint64_t h = 1 + pick(static_cast<uint32_t>(document_.height));
    // The offset is drawn from the room left by the size, so the region fits: at width 70, w = 70
    // allows only x = 0, and w = 60 allows 0 to 10.
    const PixelRegion region{pick(static_cast<uint32_t>(document_.width - w + 1)),
                             pick(static_cast<uint32_t>(document_.height - h + 1)), w, h};
    // pixel() runs once, so the region gets a single colour.
    return replace_layer_region(document_, layer, region, std::vector<uint32_t>(w * h, pixel()));
  }

  // The graph rebuilt for the candidate's layer list.
  bool relink(Candidate& c, const std::vector<uint64_t>& old_ids) {
    std::vector<uint32_t> modes;
    for (const LayerComposition& layer : c.layers) modes.push_back(layer.blend_mode);
    // Read from the edited candidate, so callers must collect old_ids before they touch the
    // records. On failure the candidate keeps its former graph and the caller drops it.
    const std::vector<uint64_t> new_ids = ids_of(c);
    auto rebuilt = build_linked_graph(c.graph, {modes, old_ids, new_ids, std::nullopt, std::nullopt});
    if (!rebuilt.ok()) return false;
    c.graph = std::move(rebuilt).value();
    return true;
  }

  // On top of the stack when a tree holds the layers, so its leaves keep storage order.
  bool add_layer() {
    // The limit keeps documents small over a long run. A refused edit records nothing, and the
    // test moves on to the next.
    if (document_.layers.rasters.size() >= 6) return false;
    Candidate c = candidate();
    // Without a tree the new layer may go anywhere, including past the end, hence the + 1.
    const uint64_t index = c.groups ? c.records.size() : pick(static_cast<uint32_t>(c.records.size() + 1));
    const std::vector<uint64_t> old_ids = ids_of(c);
    LayerRecord record;
    record.id = c.next_layer_id++;
    record.name = "Layer " + std::to_string(record.id);
    c.records.insert(c.records.begin() + static_cast<ptrdiff_t>(index), record);
    c.layers.insert(c.layers.begin() + static_cast<ptrdiff_t>(index), LayerComposition{});
    if (c.groups) c.groups->roots.push_back(fixtures::layer_item(record.id));
    if (!relink(c, old_ids)) return false;
    // Read before the commit, because the callback overwrites it. Undo needs the earlier active
    // layer.
    const uint64_t active = document_.layers.active;
    // The raster pointer is null for an added layer, as there is no earlier raster to keep.
    // delete_layer passes the one it removes.
    return structural(c, OneRasterPart{index, active, nullptr}, std::nullopt, [&](Document& d) {
      Raster raster;
      raster.pixels.assign(d.pixel_count(), pixel());
      insert_raster_at(d.layers.rasters, index, std::move(raster));
      d.layers.active = index;
    });
  }

  // A layer that owns no mask and that no shared adjustment targets.
  bool delete_layer() {
    Candidate c = candidate();
    // The last remaining layer is not deleted, so there is always one to paint on.
    if (c.records.size() < 2) return false;
    const uint64_t index = pick(static_cast<uint32_t>(c.records.size()));
    const uint64_t id = c.records[index].id;
    // A mask left behind would name an owner that no longer exists, so such layers are refused
    // instead of removing the mask as well.
    const bool owns_mask = std::any_of(c.masks.items.begin(), c.masks.items.end(), [&](const MaskMetadata& item) {
      return item.owner == MaskOwner{MaskOwnerKind::kLayer, id};
    });
    const bool targeted = c.groups && std::any_of(c.groups->adjustments.begin(), c.groups->adjustments.end(),
                                                  [&](const Adjustment& a) {
                                                    const auto& targets = a.body.target_layer_ids;
                                                    return targets && std::count(targets->begin(), targets->end(), id);
                                                  });
    if (owns_mask || targeted) return false;
    const std::vector<uint64_t> old_ids = ids_of(c);
    c.records.erase(c.records.begin() + static_cast<ptrdiff_t>(index));
    c.layers.erase(c.layers.begin() + static_cast<ptrdiff_t>(index));
    if (c.groups) remove_layer_group_item(*c.groups, id);
    if (!relink(c, old_ids)) return false;
    const uint64_t active = document_.layers.active;
    // The pixels are copied while the document still has them, since this copy is what undo puts
    // back.
    auto removed = std::make_shared<Raster>(document_.layers.rasters[index]);
    return structural(c, OneRasterPart{index, active, removed}, std::nullopt, [&](Document& d) {
      (void)take_raster_at(d.layers.rasters, index);
      // The list is already shorter here: with three layers and active 2, deleting one leaves size
      // 2 and active becomes 1.
      d.layers.active = std::min<uint64_t>(active, d.layers.rasters.size() - 1);
    });
  }

  // A random order of the layers of a document without a tree.
  bool reorder_layers() {
    Candidate c = candidate();
    if (c.groups || c.records.size() < 2) return false;
    // order[j] is the former index of the layer that ends up at position j.
    std::vector<uint64_t> order(c.records.size());
    for (uint64_t k = 0; k < order.size(); ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), random_);
    const std::vector<uint64_t> old_ids = ids_of(c);
    // Written into a second copy, because assigning within c would overwrite entries that are
    // still to be read.
    Candidate reordered = c;
    for (uint64_t j = 0; j < order.size(); ++j) {
      reordered.records[j] = c.records[order[j]];
      reordered.layers[j] = c.layers[order[j]];
    }
    if (!relink(reordered, old_ids)) return false;
    const uint64_t active = document_.layers.active;
    // Maps a former index to its new one. For order {2, 0, 1} it is {1, 2, 0}: former layer 0 now
    // stands at 1, and former layer 2 at 0.
    const std::vector<uint64_t> inverse = invert_permutation(order);
    // Undo puts former entry j back from where it went.
    return structural(reordered, PermutationRasterPart{inverse, active}, std::nullopt, [&](Document& d) {
      permute_layer_storage(d, order);
      // The active index follows its layer: under the order {2, 0, 1}, active 2 becomes 0.
      d.layers.active = inverse[active];
    });
  }

  bool add_group() {
    Candidate c = candidate();
    GroupTree tree = tree_of(c);
    if (tree.groups.size() >= 4 || tree.roots.empty()) return false;
    const size_t first = pick(static_cast<uint32_t>(tree.roots.size()));
    // Picks an unbroken run of at least one root item that stays inside the list: with three roots
    // and first = 1, the count is 1 or 2.
    const size_t count = 1 + pick(static_cast<uint32_t>(tree.roots.size() - first));
    Group group = fixtures::make_group(c.next_group_id++, {}, pick(2) ? GroupCompositing::kPassThrough
                                                                     : GroupCompositing::kIsolated);
    group.opacity = static_cast<uint8_t>(random_());
    group.blend_mode = pick(26);
    const auto begin = tree.roots.begin() + static_cast<ptrdiff_t>(first);
    // The children are copied before the erase below, which removes them from the roots.
    group.children.assign(begin, begin + static_cast<ptrdiff_t>(count));
    // Shared adjustments must stay at the root.
    for (const GroupItem& item : group.children) {
      if (item.kind != GroupItemKind::kAdjustment) continue;
      // target_layer_ids is set for a shared adjustment. Returning here is harmless although an id
      // was taken, as only the candidate's allocator moved.
      if (lookup_adjustment(tree.adjustments, item.id).value()->body.target_layer_ids) return false;
    }
    tree.roots.erase(begin, begin + static_cast<ptrdiff_t>(count));
    // The position is computed again because the erase made `begin` invalid. The group takes the
    // place of its children, so the order of the layers in the tree does not change.
    tree.roots.insert(tree.roots.begin() + static_cast<ptrdiff_t>(first), fixtures::group_item(group.id));
    tree.groups.push_back(std::move(group));
    c.groups = std::move(tree);
    return structural(c, std::nullopt, std::nullopt);
  }

  bool change_group() {
    Candidate c = candidate();
    if (!c.groups || c.groups->groups.empty()) return false;
    Group& group = c.groups->groups[pick(static_cast<uint32_t>(c.groups->groups.size()))];
    // Flipping the flag makes this a real change, even if the random opacity and compositing match
    // the old values.
    group.visible = !group.visible;
    group.opacity = static_cast<uint8_t>(random_());
    group.compositing = pick(2) ? GroupCompositing::kPassThrough : GroupCompositing::kIsolated;
    return structural(c, std::nullopt, std::nullopt);
  }

  bool add_adjustment() {
    Candidate c = candidate();
    GroupTree tree = tree_of(c);
    if (tree.adjustments.size() >= 4) return false;
    AdjustmentBody body = fixtures::levels_body(static_cast<uint8_t>(pick(200)));
    // Each case but the first clears levels before it fills another field, so a body carries one
    // kind of payload.
    switch (pick(5)) {
      case 0: break;
      // One output is moved away from the default, so the curve differs from the one
      // default_curves gives.
      case 1: body.levels.reset(), body.curves = default_curves(), body.curves->master.points[0].output = 9; break;
      case 2: body.levels.reset(), body.hsl = Hsl{static_cast<double>(pick(90)), -20.0, 5.0}; break;
      case 3: body.levels.reset(), body.quantization = Quantization{QuantizationEffect::posterize, 2 + pick(20)}; break;
      default: body.levels.reset(), body.filter = pick(5), body.amount = 0.25f; break;
    }
    body.visible = pick(4) != 0;
    body.opacity = static_cast<uint8_t>(random_());
    const uint64_t id = tree.next_adjustment_id++;
    // About one adjustment in three targets a single layer. Such an adjustment cannot be placed in
    // a group and prevents that layer from being deleted.
    if (pick(3) == 0) {
      body.target_layer_ids = std::vector<uint64_t>{c.records[pick(static_cast<uint32_t>(c.records.size()))].id};
    }
    tree.adjustments.push_back(Adjustment{id, std::move(body)});
    // Inserted among the roots at any position, including the end, and not into a group, which is
    // where a shared one has to be.
    tree.roots.insert(tree.roots.begin() + pick(static_cast<uint32_t>(tree.roots.size() + 1)),
                      fixtures::adjustment_item(id));
    c.groups = std::move(tree);
    return structural(c, std::nullopt, std::nullopt);
  }

  // An owner without a mask, among layers, groups and adjustments.
  std::optional<MaskOwner> free_owner(const Candidate& c) {
    // Gathers every possible owner and then strikes out those that have a mask, which keeps to one
    // mask per owner. Kind and id are compared together, as ids of different kinds overlap.
    std::vector<MaskOwner> owners;
    for (const LayerRecord& record : c.records) owners.push_back({MaskOwnerKind::kLayer, record.id});
    if (c.groups) {
      for (const Group& group : c.groups->groups) owners.push_back({MaskOwnerKind::kGroup, group.id});
      for (const Adjustment& adjustment : c.groups->adjustments) {
        owners.push_back({MaskOwnerKind::kAdjustment, adjustment.id});
      }
    }
    std::erase_if(owners, [&](const MaskOwner& owner) {
      return std::any_of(c.masks.items.begin(), c.masks.items.end(),
                         [&](const MaskMetadata& item) { return item.owner == owner; });
    });
    if (owners.empty()) return std::nullopt;
    return owners[pick(static_cast<uint32_t>(owners.size()))];
  }

  MaskPlane random_plane(uint64_t id) {
    MaskPlane plane;
    plane.id = id;
    if (pick(2)) {
      plane.samples = MaskPlane::Uniform{static_cast<uint8_t>(random_())};
    } else {
      // One sample per pixel of the document, in contrast to the uniform form, which holds a
      // single value. Both forms must survive undo and redo.
      MaskPlane::Explicit samples(document_.pixel_count());
      for (uint8_t& sample : samples) sample = static_cast<uint8_t>(random_());
      plane.samples = std::move(samples);
    }
    return plane;
  }

  bool add_mask() {
    Candidate c = candidate();
    if (c.masks.items.size() >= 4) return false;
    const std::optional<MaskOwner> owner = free_owner(c);
    if (!owner) return false;
    MaskMetadata item = allocate_mask_metadata(c.masks, *owner);
    // As in the fixture, an adjustment mask requires version 2. The version does not go back on
    // undo, which is why it is among the peaks.
    if (owner->kind == MaskOwnerKind::kAdjustment) c.masks.version = 2;
    item.enabled = pick(5) != 0;
    item.density = pick(3) == 0 ? static_cast<uint8_t>(random_()) : uint8_t{255};
    item.feather_radius_px = static_cast<uint16_t>(pick(2) ? 0 : pick(9));
    c.masks.items.push_back(item);
    // Half the time the new mask also becomes the paint target, so undo has to restore the target
    // along with the mask.
    if (pick(2)) c.masks.target = PaintTarget::mask(item.id);
    // The plane goes to the end, as does its metadata item, so both share this position.
    const uint64_t position = document_.masks.planes.size();
    MaskPlane plane = random_plane(item.id);
    // A null plane marks an addition, as nothing existed before. remove_mask passes the plane it
    // takes away.
    return structural(c, std::nullopt, MaskPlaneToggle{position, nullptr},
                      [&](Document& d) { d.masks.planes.push_back(std::move(plane)); });
  }

  bool replace_mask_samples() {
    if (document_.masks.planes.empty()) return false;
    const uint64_t position = pick(static_cast<uint32_t>(document_.masks.planes.size()));
    const MaskPlane& old = document_.masks.planes[position];
    MaskPlane plane = random_plane(old.id);
    // The id stays and the revision goes up, so the new samples can be told from the old ones
    // under the same mask.
    plane.revision = old.revision + 1;
    // Copied before the commit, because `old` refers to the very element that the callback
    // replaces.
    auto saved = std::make_shared<MaskPlane>(old);
    return structural(candidate(), std::nullopt, MaskSampleSwap{position, saved},
                      [&](Document& d) { d.masks.planes[position] = std::move(plane); });
  }

  bool remove_mask() {
    Candidate c = candidate();
    if (c.masks.items.empty()) return false;
    const uint64_t position = pick(static_cast<uint32_t>(c.masks.items.size()));
    // Checked while the item still exists. A target left on a removed mask would name an id that
    // is no longer in the list.
    if (c.masks.target.kind == PaintTarget::Kind::kMask && c.masks.target.mask_id == c.masks.items[position].id) {
      c.masks.target = PaintTarget{};
    }
    c.masks.items.erase(c.masks.items.begin() + static_cast<ptrdiff_t>(position));
    // Planes and metadata items are in the same order, so one position serves both lists.
    auto saved = std::make_shared<MaskPlane>(document_.masks.planes[position]);
    return structural(c, std::nullopt, MaskPlaneToggle{position, saved}, [&](Document& d) {
      d.masks.planes.erase(d.masks.planes.begin() + static_cast<ptrdiff_t>(position));
    });
  }

  bool change_layer() {
    Candidate c = candidate();
    LayerComposition& layer = c.layers[pick(static_cast<uint32_t>(c.layers.size()))];
    layer.opacity = static_cast<uint8_t>(random_());
    layer.visible = static_cast<uint8_t>(pick(4) != 0);
    // Draws from 0 to 25, the modes that the bound test backend supports.
    layer.blend_mode = pick(26);
    // The layer list is unchanged, so old and new ids are equal. The graph is rebuilt because it
    // carries the blend mode.
    if (!relink(c, ids_of(c))) return false;
    return structural(c, std::nullopt, std::nullopt);
  }

  // A rename and a stroke in one layer history group: one step.
  bool rename_in_a_batch() {
    if (!open_layer_history_group(document_).ok()) return false;
    const uint64_t index = pick(static_cast<uint32_t>(document_.layers.records.size()));
    LayerRecord record = document_.layers.records[index];
    record.name = "Renamed " + std::to_string(random_() % 1000);
    MetadataEdit edit = LayerRecordEdit{index, record};
    // The new record reaches the document through this call alone; nothing here writes the name
    // directly.
    push_metadata_history(document_, edit);
    // The result is not needed: the rename has already put an entry in the group, so closing it
    // yields a step either way.
    paint();
    return close_layer_history_group(document_).ok();
  }

  // All draws come from this one engine in sequence, so adding or removing a draw changes every
  // later edit of a seed.
  std::mt19937 random_;
  Document document_;
};

struct PropertyCase {
  const char* name;
  uint32_t seed;
  uint64_t width;
  uint64_t height;
  // The number of attempts. Refused ones record no state, so a run may end with fewer steps.
  int edits;
};

// Gives GoogleTest the name to print, and must share the namespace of PropertyCase to be found.
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }

class UndoRedoProperty : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(UndoRedoProperty, EveryStepReturnsToItsRecordedState) {
  const PropertyCase& c = GetParam();
  Editor editor(c.seed, c.width, c.height);
  // Entry 0 is the document before any edit. Only accepted edits add an entry, so entry k is the
  // state after k undo steps' worth of edits.
  std::vector<Recorded> states{editor.record()};
  for (int k = 0; k < c.edits; ++k) {
    if (editor.edit()) states.push_back(editor.record());
  }
  Document& document = editor.document();
  // Shows that each accepted edit recorded exactly one step and that refused ones recorded none.
  // Without this the indices below would not line up with the history.
  ASSERT_EQ(document.history.undo.count + 1, states.size());
  const Peaks peaks = editor.peaks();
  // The test lowers k before the body sees it: with three states the body runs for 1 and then 0,
  // and with one state not at all. This form avoids counting an unsigned index below zero.
  for (size_t k = states.size() - 1; k-- > 0;) {
    undo_document_edit(document);
    editor.expect_at(states[k], peaks, "after undoing to state " + std::to_string(k));
    ASSERT_TRUE(validate_document_state(document).ok()) << validate_document_state(document).error();
  }
  EXPECT_EQ(document.history.undo.count, 0u);
  // Starts at 1 because the document already stands at state 0. The same peaks apply, as undoing
  // did not lower the allocators.
  for (size_t k = 1; k < states.size(); ++k) {
    redo_document_edit(document);
    editor.expect_at(states[k], peaks, "after redoing to state " + std::to_string(k));
  }
  EXPECT_EQ(document.history.redo.count, 0u);
}

// The sizes and step counts vary so that the same property is tried on wide, square and small
// documents, and on a longer history. Seeds are fixed, so a failing case can be run again by name.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedoProperty,
                         ::testing::Values(PropertyCase{"edge_tiles", 1, 70, 50, 60},
                                           PropertyCase{"one_tile", 2, 16, 16, 60},
                                           PropertyCase{"two_rows", 3, 130, 65, 60},
                                           PropertyCase{"many_steps", 4, 40, 40, 120}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::engine
