// Whole-state validation of a Composition and of a live document: each rule
// answers with its own message, the first that applies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/state_validation.h"
#include "engine/document/name_rules.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::adjustment_item;
using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;

// Two layers (ids 1 and 2) with the linked default graph.
Composition base() { return snapshot_document_state(fixtures::layered_document(2)); }

// Lists the layers as roots in the order of their records, because validation wants the leaves in
// storage order. For base() the roots are layer 1, then layer 2, with no groups and no
// adjustments.
GroupTree flat(const Composition& c) {
  GroupTree tree;
  tree.version = 3;
  tree.next_adjustment_id = 1;
  for (const LayerRecord& record : c.layer_metadata) tree.roots.push_back(layer_item(record.id));
  return tree;
}

// Adds an adjustment the way a well-formed tree holds it: the record goes into adjustments and an
// item with the same id goes at the end of the roots. Cases that want a broken tree start from
// this and damage one part.
void add_adjustment(Composition& c, AdjustmentBody body, std::optional<uint64_t> chosen = std::nullopt) {
  // A second call has to extend the first tree. Building it again would lose the adjustments added
  // so far.
  if (!c.groups) c.groups = flat(c);
  const uint64_t id = chosen.value_or(c.groups->next_adjustment_id);
  c.groups->adjustments.push_back(Adjustment{id, std::move(body)});
  c.groups->roots.push_back(adjustment_item(id));
  // Keeps the allocator above every id added here, even when ids are chosen out of order. Adding 3
  // and then 2 gives 4 after the first call and max(4, 3) = 4 after the second.
  c.groups->next_adjustment_id = std::max(c.groups->next_adjustment_id, id + 1);
}

// Starts from the Levels body to keep its other fields, such as the name and node type, and then
// removes the effect. Cases fill in another effect family, or leave all families empty to test the
// plain filter and amount fields.
AdjustmentBody body_without_effect() {
  AdjustmentBody body = fixtures::levels_body();
  body.levels.reset();
  return body;
}

// A transform with a captured scope of one layer, id 1, and no masks set here. The owner cases
// each alter this scope, the target or the denominator, so the refusal can be traced to that
// change.
StoredTransform owner_transform() {
  StoredTransform transform;
  transform.target = StoredTransform::Target::kOwners;
  StoredOwnerScope scope;
  scope.layer_ids[0] = 1;
  scope.layer_count = 1;
  transform.owners = scope;
  return transform;
}

struct MetadataCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture. Whatever a case needs it
  // must build from the composition it is given.
  void (*change)(Composition&);
  // Empty means that the state must pass. Otherwise the text must match the answer exactly, so
  // being refused by a different rule also fails the case.
  std::optional<std::string> message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct. It has to stay in the namespace of the type.
void PrintTo(const MetadataCase& c, std::ostream* out) { *out << c.name; }

class CompositionMetadata : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(CompositionMetadata, AnswersTheFirstRuleBroken) {
  // Each case gets its own composition, so no change carries over to the next one.
  Composition state = base();
  GetParam().change(state);
  EXPECT_EQ(failure_of(validate_composition_metadata(state)), GetParam().message);
}

// These messages are expected by several cases, because one rule group answers with the same text
// for different faults. The case name tells which fault is meant.
constexpr const char* kLayerIds = "Invalid layer identities or names";
constexpr const char* kGroupForm = "Invalid group count or allocator";
constexpr const char* kLeaves = "Group leaves must contain every raster exactly once in storage order";
constexpr const char* kAdjustmentFields = "Invalid adjustment name, registered filter or parameters";

// The limits are tested in pairs where both sides matter: a resolution of 2400 passes and 2401
// fails, a name of 512 bytes passes and 513 fails, and a group allocator of 4294967296 passes
// while one more is refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, CompositionMetadata,
    ::testing::Values(
        MetadataCase{"valid", [](Composition&) {}, std::nullopt},
        MetadataCase{"resolution_zero", [](Composition& c) { c.document_info.resolution_ppi = 0; },
                     "Resolution must be between 1 and 2400 pixels per inch"},
        MetadataCase{"resolution_2400", [](Composition& c) { c.document_info.resolution_ppi = 2400; }, std::nullopt},
        MetadataCase{"resolution_2401", [](Composition& c) { c.document_info.resolution_ppi = 2401; },
                     "Resolution must be between 1 and 2400 pixels per inch"},
        MetadataCase{"density_axis",
                     [](Composition& c) { c.document_info.png_density = StoredDensity{1, 2147483648u}; },
                     "PNG density axes must be between 0 and 2147483647"},
        MetadataCase{"opaque_black_background",
                     [](Composition& c) { c.document_info.initial_background = 0xFF000000u; }, std::nullopt},
        MetadataCase{"half_transparent_background",
                     [](Composition& c) { c.document_info.initial_background = 0x80FFFFFFu; },
                     "Initial background must be transparent or an opaque RGB color"},
        MetadataCase{"affine_transform_nan",
                     [](Composition& c) {
                       c.last_transform = StoredTransform{};
                       // The transform was just created with its default denominator, and the
                       // expected message is the affine one, so a NaN here is reported as an
                       // affine fault and not as a projective one.
                       c.last_transform->matrix[2] = std::nan("");
                     },
                     "Combined transform exceeds affine limits"},
        MetadataCase{"projective_transform_too_large",
                     [](Composition& c) {
                       c.last_transform = StoredTransform{};
                       // The nonzero first term makes the transform projective, which moves it to
                       // the other rule. The large matrix entry is then reported with the
                       // projective message instead of the affine one.
                       c.last_transform->denominator = {0.001, 0, 1};
                       c.last_transform->matrix[0] = 300;
                     },
                     "Invalid or unsupported projective matrix"},
        MetadataCase{"singular_transform",
                     [](Composition& c) {
                       c.last_transform = StoredTransform{};
                       // The linear part has the determinant 1 * 4 - 2 * 2 = 0, so the matrix
                       // can't be inverted. All its entries are small and finite, which leaves
                       // singularity as the reason for the refusal.
                       c.last_transform->matrix = {1, 2, 0, 2, 4, 0};
                     },
                     "Combined transform exceeds affine limits"},
        MetadataCase{"legacy_target_with_scope",
                     [](Composition& c) {
                       c.last_transform = owner_transform();
                       // The scope stays in place while the target changes, so the two no longer
                       // fit together. A scope belongs to the kOwners target alone.
                       c.last_transform->target = StoredTransform::Target::kSelection;
                     },
                     "Legacy transform targets cannot carry an owner scope"},
        MetadataCase{"owner_target_projective",
                     [](Composition& c) {
                       c.last_transform = owner_transform();
                       c.last_transform->denominator = {0.001, 0, 1};
                     },
                     "Owner transforms require a captured affine scope"},
        MetadataCase{"owner_scope_of_seventeen",
                     [](Composition& c) {
                       c.last_transform = owner_transform();
                       // Raises the count without filling in more ids. The expected answer is
                       // about the counts, so it must be given ahead of one about the ids the
                       // count claims to cover.
                       c.last_transform->owners->layer_count = 17;
                     },
                     "Invalid owner transform scope counts"},
        MetadataCase{"owner_scope_with_more_masks_than_layers",
                     [](Composition& c) {
                       c.last_transform = owner_transform();
                       c.last_transform->owners->mask_ids[0] = 4;
                       c.last_transform->owners->mask_ids[1] = 5;
                       // Two masks now stand against the single layer from owner_transform(), and
                       // the scope is refused even though both mask ids are nonzero and different.
                       c.last_transform->owners->mask_count = 2;
                     },
                     "Invalid captured raster/mask transform scope"},
        MetadataCase{"owner_scope_of_one_mask",
                     [](Composition& c) {
                       c.last_transform = owner_transform();
                       // A scope without layers is accepted when it holds one mask together with
                       // the id of the layer that owns it. Layer 2 exists in base().
                       c.last_transform->owners->layer_count = 0;
                       c.last_transform->owners->mask_ids[0] = 4;
                       c.last_transform->owners->mask_count = 1;
                       c.last_transform->owners->mask_owner_layer_id = 2;
                     },
                     std::nullopt},
        MetadataCase{"linked_blend_differs", [](Composition& c) { c.layers[1].blend_mode = 3; },
                     "Linked blend mode differs from its layer"},
        MetadataCase{"group_allocator_at_limit", [](Composition& c) { c.next_group_id = 4294967296u; }, std::nullopt},
        MetadataCase{"group_allocator_past_limit", [](Composition& c) { c.next_group_id = 4294967297u; },
                     "Invalid group allocator"},
        MetadataCase{"no_records_no_allocator",
                     [](Composition& c) {
                       c.layer_metadata.clear();
                       // Clearing the records is accepted when the allocator is zero as well. The
                       // next case leaves the allocator at its old value and is refused for it.
                       c.next_layer_id = 0;
                     },
                     std::nullopt},
        MetadataCase{"no_records_with_allocator", [](Composition& c) { c.layer_metadata.clear(); },
                     "Missing layer identities"},
        MetadataCase{"no_records_with_a_tree",
                     [](Composition& c) {
                       // The tree has to be built before the records are cleared, because flat()
                       // reads the layer ids from them. The other way round the tree would have no
                       // roots.
                       c.groups = flat(c);
                       c.layer_metadata.clear();
                     },
                     "Group trees require stable raster identities"},
        MetadataCase{"zero_layer_id", [](Composition& c) { c.layer_metadata[0].id = 0; }, kLayerIds},
        MetadataCase{"repeated_layer_id", [](Composition& c) { c.layer_metadata[1].id = 1; }, kLayerIds},
        MetadataCase{"id_at_allocator", [](Composition& c) { c.layer_metadata[1].id = c.next_layer_id; }, kLayerIds},
        MetadataCase{"record_count",
                     [](Composition& c) {
                       c.layer_metadata.push_back(LayerRecord{"", std::nullopt, 3});
                       // The third record uses id 3, so the allocator moves to 4 to stay above it.
                       // That leaves the count, three records for two rasters, as the fault.
                       c.next_layer_id = 4;
                     },
                     kLayerIds},
        MetadataCase{"name_of_512_bytes", [](Composition& c) { c.layer_metadata[0].name.assign(512, 'a'); },
                     std::nullopt},
        MetadataCase{"name_of_513_bytes", [](Composition& c) { c.layer_metadata[0].name.assign(513, 'a'); },
                     kLayerIds},
        MetadataCase{"name_with_delete", [](Composition& c) { c.layer_metadata[0].name = "a\x7f"; }, kLayerIds},
        MetadataCase{"name_with_next_line", [](Composition& c) { c.layer_metadata[0].name = "a\xc2\x85"; }, kLayerIds},
        MetadataCase{"name_with_no_break_space", [](Composition& c) { c.layer_metadata[0].name = "\xc2\xa0"; },
                     std::nullopt},
        MetadataCase{"reciprocal_links",
                     [](Composition& c) {
                       // Both layers must name the full set {1, 2}. The next case sets the link on
                       // layer 1 alone and is refused because layer 2 doesn't answer it.
                       c.layer_metadata[0].links = LayerLinks{{1, 2}, 1};
                       c.layer_metadata[1].links = LayerLinks{{1, 2}, 1};
                     },
                     std::nullopt},
        MetadataCase{"one_sided_link", [](Composition& c) { c.layer_metadata[0].links = LayerLinks{{1, 2}, 1}; },
                     "Invalid reciprocal layer link membership"},
        // A tree of layers alone (the allocator's flat tree once an
        // adjustment existed) composites like no tree: a free graph passes.
        MetadataCase{"layers_only_tree_on_unlinked_graph",
                     [](Composition& c) {
                       c.groups = flat(c);
                       c.graph.linked = false;
                     },
                     std::nullopt},
        MetadataCase{"group_tree_on_unlinked_graph",
                     [](Composition& c) {
                       c.groups = flat(c);
                       // Layer 1 stays at the root and layer 2 moves into group 1. Walked depth
                       // first the leaves are still 1, 2, so the leaf order rule holds and the
                       // unlinked graph is what gets refused. Other cases use the same shape for
                       // the same reason.
                       c.groups->roots = {layer_item(1), group_item(1)};
                       c.groups->groups = {make_group(1, {layer_item(2)})};
                       // The allocator has to be above the highest group id in use, which is 1.
                       // Without this step the allocator could be what validation objects to.
                       c.next_group_id = 2;
                       c.graph.linked = false;
                     },
                     "Groups require linked layer-filter composition"},
        MetadataCase{"adjustment_tree_on_unlinked_graph",
                     [](Composition& c) {
                       add_adjustment(c, fixtures::levels_body());
                       c.graph.linked = false;
                     },
                     "Groups require linked layer-filter composition"},
        MetadataCase{"version_1_pass_through",
                     [](Composition& c) {
                       // Built from the defaults and not with flat(), which would set version 3
                       // and an adjustment allocator. The fault wanted here is the pass-through
                       // group in a tree of the default version.
                       GroupTree tree;
                       tree.roots = {layer_item(1), group_item(1)};
                       tree.groups = {make_group(1, {layer_item(2)}, GroupCompositing::kPassThrough)};
                       c.groups = tree;
                       c.next_group_id = 2;
                     },
                     kGroupForm},
        MetadataCase{"version_2_without_groups",
                     [](Composition& c) {
                       c.groups = flat(c);
                       c.groups->version = 2;
                       // flat() starts the adjustment allocator at 1, and this puts it back to
                       // zero along with the lower version. What remains is a version 2 tree whose
                       // group list is empty.
                       c.groups->next_adjustment_id = 0;
                     },
                     kGroupForm},
        MetadataCase{"adjustments_out_of_order",
                     [](Composition& c) {
                       add_adjustment(c, fixtures::levels_body(), 3);
                       // Both ids are positive, distinct and below the allocator, which stays at
                       // 4. The list therefore runs 3, 2 and breaks the ordering and nothing else.
                       add_adjustment(c, fixtures::levels_body(), 2);
                     },
                     "Invalid or duplicate adjustment identity"},
        MetadataCase{"shared_adjustment_inside_a_group",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       body.target_layer_ids = std::vector<uint64_t>{1};
                       add_adjustment(c, body);
                       // add_adjustment() put the adjustment at the root, and this assignment
                       // replaces that list. The item then goes into group 1 on the next line, so
                       // the adjustment is still referenced exactly once, but from inside a group.
                       c.groups->roots = {layer_item(1), group_item(1)};
                       c.groups->groups = {make_group(1, {layer_item(2), adjustment_item(1)})};
                       c.next_group_id = 2;
                     },
                     "Shared adjustment controllers must remain at the root"},
        MetadataCase{"shared_adjustment_of_a_missing_layer",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       // base() has layers 1 and 2, so a target of 7 is a well-formed id that
                       // matches no raster.
                       body.target_layer_ids = std::vector<uint64_t>{7};
                       add_adjustment(c, body);
                     },
                     "A bound raster is missing; unbind it before deleting or replacing it"},
        MetadataCase{"blank_group_name",
                     [](Composition& c) {
                       c.groups = flat(c);
                       c.groups->roots = {layer_item(1), group_item(1)};
                       c.groups->groups = {make_group(1, {layer_item(2)})};
                       // A tab, a space and the ideographic space U+3000. The name isn't empty in
                       // bytes, but nothing is left of it once Unicode white space is trimmed.
                       c.groups->groups[0].name = "\t \xe3\x80\x80";
                       c.next_group_id = 2;
                     },
                     "Invalid group identity or name"},
        MetadataCase{"leaves_out_of_order",
                     [](Composition& c) {
                       c.groups = flat(c);
                       // The roots now read 2, 1. Every layer is still there exactly once, so the
                       // order alone breaks the rule.
                       std::swap(c.groups->roots[0], c.groups->roots[1]);
                     },
                     kLeaves},
        MetadataCase{"group_nobody_references",
                     [](Composition& c) {
                       c.groups = flat(c);
                       // The group is stored but no root or child item points to it. Both layers
                       // are still in order, so the leaf message also covers a group that can't be
                       // reached.
                       c.groups->groups = {make_group(1, {})};
                       c.next_group_id = 2;
                     },
                     kLeaves},
        MetadataCase{"item_listed_twice",
                     [](Composition& c) {
                       c.groups = flat(c);
                       // The roots become 1, 2, 2. The repeat is answered with the membership
                       // message and not with the one about leaves.
                       c.groups->roots.push_back(layer_item(2));
                     },
                     "Duplicate or cyclic group membership"},
        MetadataCase{"adjustment_identity_zero",
                     [](Composition& c) {
                       add_adjustment(c, fixtures::levels_body());
                       c.groups->adjustments[0].id = 0;
                       // The item is changed together with the record so that the two still refer
                       // to each other. Otherwise the fault could be a dangling reference instead
                       // of the zero id.
                       c.groups->roots.back().id = 0;
                     },
                     "Invalid adjustment identity"},
        MetadataCase{"seventeen_targets",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       // Seventeen copies of id 1 break both the limit of sixteen and the
                       // uniqueness rule, which share one message.
                       body.target_layer_ids = std::vector<uint64_t>(17, 1);
                       add_adjustment(c, body);
                     },
                     "Shared adjustment targets require up to sixteen unique positive raster IDs"},
        MetadataCase{"two_effect_families",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       // The Levels body keeps its own effect, so two families are now set at
                       // once.
                       body.hsl = Hsl{};
                       add_adjustment(c, body);
                     },
                     "Adjustment intent must select only one effect family"},
        MetadataCase{"posterize_one",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       // One is refused for posterize, while the threshold value of 255 in the
                       // next case is accepted.
                       body.quantization = Quantization{QuantizationEffect::posterize, 1};
                       add_adjustment(c, body);
                     },
                     "Invalid Threshold/Posterize parameter range"},
        MetadataCase{"quantization_with_negative_zero_amount",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.quantization = Quantization{QuantizationEffect::threshold, 255};
                       // Negative zero compares equal to zero, so it counts as neutral. Comparing
                       // the bits instead of the values would refuse this state.
                       body.amount = -0.0f;
                       add_adjustment(c, body);
                     },
                     std::nullopt},
        MetadataCase{"quantization_with_nan_amount",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.quantization = Quantization{QuantizationEffect::threshold, 255};
                       // NaN compares unequal to every number, zero included, so it must not pass
                       // as neutral. A check written as "below zero or above zero" would let it
                       // through.
                       body.amount = std::numeric_limits<float>::quiet_NaN();
                       add_adjustment(c, body);
                     },
                     "Quantization adjustments require neutral legacy filter fields"},
        MetadataCase{"hsl_hue_out_of_range",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       // Half a degree past the limit. The next case uses a hue of exactly -180
                       // and gets as far as the filter rule, which shows that the bound itself is
                       // allowed.
                       body.hsl = Hsl{180.5, 0, 0};
                       add_adjustment(c, body);
                     },
                     "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent"},
        MetadataCase{"hsl_with_a_filter",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.hsl = Hsl{-180, 0, 0};
                       body.filter = 1;
                       add_adjustment(c, body);
                     },
                     "HSL adjustments require neutral legacy filter fields"},
        MetadataCase{"curves_of_one_point",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.curves = default_curves();
                       // Shortens the blue curve alone. A single curve under the minimum of two
                       // points is enough to refuse the whole adjustment.
                       body.curves->blue.points.pop_back();
                       add_adjustment(c, body);
                     },
                     "Curves require 2 to 32 strictly input-ordered byte points"},
        MetadataCase{"curves_with_an_amount",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.curves = default_curves();
                       body.amount = 0.5f;
                       add_adjustment(c, body);
                     },
                     "Curves adjustments require neutral legacy filter fields"},
        MetadataCase{"levels_gamma_10_5",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       // The input levels are left as the fixture made them, so the gamma above 10
                       // is the reason for the refusal.
                       body.levels->gamma = 10.5;
                       add_adjustment(c, body);
                     },
                     "Levels require input black < white and finite gamma from 0.1 to 10"},
        MetadataCase{"levels_with_a_filter",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       body.filter = 2;
                       add_adjustment(c, body);
                     },
                     "Levels adjustments require neutral legacy filter fields"},
        MetadataCase{"blank_adjustment_name",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       body.name = "   ";
                       add_adjustment(c, body);
                     },
                     kAdjustmentFields},
        MetadataCase{"node_type_with_a_space",
                     [](Composition& c) {
                       AdjustmentBody body = fixtures::levels_body();
                       // The name is untouched here. A space inside the node type is enough for
                       // the refusal, which shares its message with bad names and filters.
                       body.node_type = "adjustment levels";
                       add_adjustment(c, body);
                     },
                     kAdjustmentFields},
        MetadataCase{"invert_below_zero",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       // With no effect family set, the filter and amount fields are what counts.
                       // A negative amount is refused with the filter left as the fixture has it,
                       // while the next case accepts the same -0.5 for filter 2, so the range
                       // depends on the filter.
                       body.amount = -0.5f;
                       add_adjustment(c, body);
                     },
                     kAdjustmentFields},
        MetadataCase{"brightness_below_zero",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.filter = 2;
                       body.amount = -0.5f;
                       add_adjustment(c, body);
                     },
                     std::nullopt},
        MetadataCase{"unregistered_filter",
                     [](Composition& c) {
                       AdjustmentBody body = body_without_effect();
                       body.filter = 5;
                       add_adjustment(c, body);
                     },
                     kAdjustmentFields},
        MetadataCase{"node_identity_limit",
                     [](Composition& c) {
                       c.groups = flat(c);
                       c.groups->roots = {layer_item(1), group_item(1)};
                       c.groups->groups = {make_group(1, {layer_item(2)})};
                       c.next_group_id = 2;
                       // 4294967295 is the largest unsigned 32-bit value, so no higher node id
                       // fits in 32 bits. The last edge is moved to the renamed node as well,
                       // because otherwise it would point at an id no longer in the graph.
                       c.graph.nodes.back().id = 4294967295u;
                       c.graph.edges.back().to = 4294967295u;
                     },
                     "Node identity limit reached"},
        MetadataCase{"adjustment_mask_in_version_1",
                     [](Composition& c) {
                       add_adjustment(c, fixtures::levels_body());
                       c.raster_masks.next_id = 2;
                       // Adjustment 1 is in the tree, so its id isn't the problem. With the mask
                       // state otherwise at its defaults an adjustment isn't accepted as an owner,
                       // while the next case has a group as owner and passes.
                       c.raster_masks.items = {MaskMetadata{{MaskOwnerKind::kAdjustment, 1}, 1}};
                     },
                     "Raster mask owner does not exist"},
        MetadataCase{"group_mask",
                     [](Composition& c) {
                       c.groups = flat(c);
                       c.groups->roots = {layer_item(1), group_item(1)};
                       c.groups->groups = {make_group(1, {layer_item(2)})};
                       c.next_group_id = 2;
                       c.raster_masks.next_id = 2;
                       c.raster_masks.items = {MaskMetadata{{MaskOwnerKind::kGroup, 1}, 1}};
                     },
                     std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Chains of groups, each holding the next, the innermost holding layer 1.
Composition nested(uint64_t depth) {
  Composition c = snapshot_document_state(fixtures::layered_document(1));
  c.groups = flat(c);
  c.groups->roots = {group_item(1)};
  for (uint64_t id = 1; id <= depth; ++id) {
    // For a depth of 2, group 1 holds group 2 and group 2 holds layer 1. The last group gets the
    // layer, so the one leaf sits at the full depth.
    c.groups->groups.push_back(make_group(id, {id == depth ? layer_item(1) : group_item(id + 1)}));
  }
  // Groups use the ids 1 to depth, so this is the first free one.
  c.next_group_id = depth + 1;
  return c;
}

TEST(GroupNesting, EightGroupsPassNineReachTheLimit) {
  EXPECT_TRUE(validate_composition_metadata(nested(8)).ok());
  // The ninth group in the chain is the first to be refused. The limit applies to nesting and not
  // to the number of groups side by side.
  EXPECT_EQ(failure_of(validate_composition_metadata(nested(9))), "Group depth limit reached");
}

TEST(GroupNesting, ACycleIsDuplicateMembership) {
  Composition c = nested(2);
  // Group 2 now lists group 1 as a child, which closes the loop 1, 2, 1. The expected message
  // shows that the repeat is noticed on the second meeting with group 1, and the walk doesn't go
  // round until the depth limit stops it.
  c.groups->groups[1].children.push_back(group_item(1));
  EXPECT_EQ(failure_of(validate_composition_metadata(c)), "Duplicate or cyclic group membership");
}

struct SelectionCase {
  const char* name;
  std::vector<uint64_t> selected;
  // A zero-based position in the layer list, while selected holds ids. In the passing case {1, 3}
  // with active 2, the third layer has the id 3.
  uint64_t active;
  bool records;
  std::optional<std::string> message;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class LayerSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(LayerSelection, HoldsOrderedIdsWithTheActiveLayer) {
  Composition c = snapshot_document_state(fixtures::layered_document(3));
  // Without records there are no stored ids, and a selected id then means position plus one. That
  // is why {2, 3} with active 1 passes: position 1 counts as id 2.
  if (!GetParam().records) c.layer_metadata.clear();
  c.selected_layer_ids = GetParam().selected;
  EXPECT_EQ(failure_of(validate_layer_selection(c, GetParam().active)), GetParam().message);
}

constexpr const char* kSelection = "Invalid selected layer identities or active membership";

// An empty list is valid, but a list with just one id is refused even when it names the active
// layer. Longer lists must be strictly increasing, hold known ids and include the active layer.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerSelection,
    ::testing::Values(SelectionCase{"empty", {}, 2, true, std::nullopt},
                      SelectionCase{"active_past_the_end", {}, 3, true, "Invalid active layer"},
                      SelectionCase{"one_id", {1}, 0, true, kSelection},
                      SelectionCase{"two_in_order", {1, 3}, 2, true, std::nullopt},
                      SelectionCase{"two_reversed", {3, 1}, 2, true, kSelection},
                      SelectionCase{"without_the_active_layer", {1, 3}, 1, true, kSelection},
                      SelectionCase{"unknown_id", {1, 3, 9}, 0, true, kSelection},
                      SelectionCase{"repeated_id", {1, 1, 3}, 0, true, kSelection},
                      SelectionCase{"positions_without_records", {2, 3}, 1, false, std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(SelectionSize, PlanesMatchTheCanvas) {
  // A canvas of 2 by 3 needs 2 * 3 = 6 samples, one byte for each pixel.
  auto plane = encode_selection_wire(2, 3, std::vector<uint8_t>(6, 255));
  ASSERT_TRUE(plane.ok());
  EXPECT_TRUE(validate_selection_size(plane.value(), nullptr, 2, 3).ok());
  // The sides are swapped, so the area is still 6 and only a comparison of width and height can
  // tell the difference. The plane is passed in the second position this time, to show that both
  // arguments are checked and that either may be null.
  EXPECT_EQ(failure_of(validate_selection_size(nullptr, plane.value(), 3, 2)),
            "Selection dimensions differ from the document");
}

TEST(NameRules, TrimmingFollowsUnicodeWhiteSpace) {
  // A layer name may be empty, while the names of groups and adjustments may not. This is why the
  // two have separate checks.
  EXPECT_TRUE(is_valid_layer_name(""));
  EXPECT_FALSE(is_valid_item_name(""));
  EXPECT_FALSE(is_valid_item_name("\xe2\x80\xa8 \xe2\x80\x8a"));  // line separator, hair space
  EXPECT_TRUE(is_valid_item_name("\xe2\x80\x8b"));  // zero width space is no white space
  EXPECT_TRUE(is_valid_item_name("\xff"));          // undecodable bytes are no control characters
  // The limit for node types is 256 bytes, half of what a layer name may have.
  EXPECT_FALSE(is_valid_node_type(std::string(257, 'a')));
  EXPECT_TRUE(is_valid_node_type(std::string(256, 'a')));
  // The two bytes decode to U+009F, a control character above the ASCII range, so the check has to
  // look at code points and not at single bytes.
  EXPECT_FALSE(is_valid_node_type("a\xc2\x9f"));
}

struct DocumentCase {
  const char* name;
  void (*change)(Document&);
  // Not optional as in the other tables, because every document in this one must be refused.
  const char* message;
};

void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

class LiveDocumentValidation : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(LiveDocumentValidation, IsRefusedBeforeItRenders) {
  Document document = fixtures::layered_document(2);
  // Set for every case so that a plain document passes the check that follows. The last case takes
  // it away again.
  document.compositing.backend = std::make_shared<fixtures::TestBackend>();
  // Shows that the document is valid before the change. Without this, a fault in the fixture could
  // be taken for the rule under test.
  ASSERT_TRUE(validate_document_state(document).ok());
  GetParam().change(document);
  EXPECT_EQ(failure_of(validate_document_state(document)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveDocumentValidation,
    ::testing::Values(
        DocumentCase{"seventeen_rasters",
                     [](Document& d) { d.layers.rasters.resize(17, d.layers.rasters[0]); },
                     "Canvas geometry exceeds document frame or pixel limits"},
        DocumentCase{"thirty_three_masks",
                     [](Document& d) {
                       // All 33 masks name the same owner, yet the expected message is about the
                       // limits, so the count is judged before the owners are compared.
                       for (int k = 0; k < 33; ++k) fixtures::add_mask(d, {MaskOwnerKind::kLayer, 1});
                     },
                     "Canvas geometry exceeds document frame or pixel limits"},
        // Only the numbers count here; no plane of that size is allocated.
        DocumentCase{"mask_budget_at_the_largest_side",
                     [](Document& d) {
                       // One mask plane of this size would take 4096 * 4096 = 16,777,216 bytes,
                       // and five come to 83,886,080. The raster's pixels no longer fit the new
                       // canvas, so the budget has to be checked before the storage sizes for this
                       // message to appear.
                       d.width = d.height = 4096;
                       d.layers.rasters.resize(1);
                       // Shortened together with the rasters so that there is still one record for
                       // each of them.
                       d.layers.records.resize(1);
                       for (int k = 0; k < 5; ++k) fixtures::add_mask(d, {MaskOwnerKind::kLayer, 1});
                     },
                     "Raster masks exceed the logical byte-plane budget"},
        DocumentCase{"short_plane", [](Document& d) { d.layers.rasters[1].pixels.pop_back(); },
                     "Owner movement source storage does not match the canvas"},
        DocumentCase{"short_display_composite", [](Document& d) { d.display.composite.clear(); },
                     "Owner movement source storage does not match the canvas"},
        DocumentCase{"planes_out_of_order",
                     [](Document& d) {
                       fixtures::add_mask(d, {MaskOwnerKind::kLayer, 1});
                       fixtures::add_mask(d, {MaskOwnerKind::kLayer, 2});
                       // Swaps the planes and leaves the metadata alone. Both lists still hold the
                       // same ids, so they have to be compared position by position.
                       std::swap(d.masks.planes[0], d.masks.planes[1]);
                     },
                     "Raster mask metadata and raw plane identities differ"},
        DocumentCase{"short_mask_plane",
                     [](Document& d) {
                       fixtures::add_mask(d, {MaskOwnerKind::kLayer, 1});
                       // Replaces the samples and keeps the plane's id, so the identity check
                       // passes and the sample count is what fails.
                       d.masks.planes[0].samples = MaskPlane::Explicit(3);
                     },
                     "Invalid raster mask sample count"},
        DocumentCase{"selection_of_another_size",
                     [](Document& d) {
                       d.selection.current = encode_selection_wire(1, 1, {255}).value();
                     },
                     "Selection dimensions differ from the document"},
        DocumentCase{"active_layer_past_the_end", [](Document& d) { d.layers.active = 2; }, "Invalid active layer"},
        DocumentCase{"filter_without_a_backend",
                     [](Document& d) {
                       d.compositing.backend.reset();
                       d.layers.rasters[1].blend_mode = 2;
                       // The graph is rebuilt from the new blend modes so that the linked graph
                       // agrees with the layers. Without this the state would be refused for a
                       // differing blend mode and the check for a backend would not be reached.
                       d.compositing.graph = default_linked_graph(raster_blend_modes(d));
                     },
                     "Compositor library is not loaded"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::engine
