// Owner scopes: which requests resolve to owners and which to a plain
// target, the scope's shape, and the staging bytes it may hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/result_text.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/owner_affine.h"
#include "engine/transform/owner_scope.h"
#include "owner_fixtures.h"

namespace tavelu::engine {
namespace {

using namespace fixtures;

// Each id goes to the slot numbered by the count, which then moves on: {1, 2} fills slots 0 and 1
// and leaves a count of 2. The loops do not check bounds, so the lists must fit the slots. The
// mask owner stays unset.
OwnerScope layers_scope(std::vector<uint64_t> layers, std::vector<uint64_t> masks) {
  OwnerScope scope;
  for (uint64_t id : layers) scope.layer_ids[scope.layer_count++] = id;
  for (uint64_t id : masks) scope.mask_ids[scope.mask_count++] = id;
  return scope;
}

// mask_scope(3, 1) is mask 3 owned by layer 1. Both arguments are plain integers, so a swapped
// pair would still compile.
OwnerScope mask_scope(uint64_t mask, uint64_t owner) {
  OwnerScope scope = layers_scope({}, {mask});
  scope.mask_owner_layer_id = owner;
  return scope;
}

TEST(OwnerScope, TwoShapesAreValid) {
  struct Case {
    const char* name;
    OwnerScope scope;
    bool valid;
  };
  // A valid raster scope apart from the owner field, which belongs to the mask-only form. Mixing
  // the two forms is refused.
  OwnerScope layer_with_owner = layers_scope({1}, {});
  layer_with_owner.mask_owner_layer_id = 1;
  // Three masks beside two rasters are too many, and a mask-only scope takes one mask, even with
  // an owner given. Raster and mask ids are separate, so 1 may stand in both lists. Ids are held
  // in 64 bits, yet 0 and 2^32 are refused, as is a repeated raster id.
  const std::vector<Case> cases = {
      {"two rasters, two masks", layers_scope({1, 2}, {3, 4}), true},
      {"a mask id equal to a raster id", layers_scope({1, 2}, {1}), true},
      {"two rasters, three masks", layers_scope({1, 2}, {3, 4, 5}), false},
      {"a raster and a mask owner", layer_with_owner, false},
      {"one mask and its owner", mask_scope(3, 1), true},
      {"two masks alone", [] { OwnerScope s = layers_scope({}, {3, 4}); s.mask_owner_layer_id = 1; return s; }(), false},
      {"empty", OwnerScope{}, false},
      {"raster id 0", layers_scope({0}, {}), false},
      {"raster id 2^32", layers_scope({4294967296u}, {}), false},
      {"a raster twice", layers_scope({2, 2}, {}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shape is tested through the staging check. At 8 by 8 pixels even two rasters and three
    // masks would need just 64 * (2 * 4 + 3) = 704 bytes, so the byte limit cannot cause a failure
    // here.
    EXPECT_EQ(check_owner_transform_staging(8, 8, c.scope).ok(), c.valid);
  }
  OwnerScope a = mask_scope(3, 1);
  OwnerScope b = a;
  // Ids and counts still agree, so the owner, set against unset, is the sole difference.
  b.mask_owner_layer_id.reset();
  EXPECT_FALSE(owner_scopes_equal(a, b));
}

TEST(OwnerScope, StagingBytesAndTheLimit) {
  // A raster takes 4 bytes per pixel, so three take 16777216 * 12 = 201326592 bytes, which is
  // exactly 192 MiB. The limit itself is allowed.
  EXPECT_EQ(*check_owner_transform_staging(4096, 4096, layers_scope({1, 2, 3}, {})), 201326592u);
  // A mask adds 1 byte per pixel, here 16 MiB more, which goes over the limit.
  EXPECT_EQ(failure_of(check_owner_transform_staging(4096, 4096, layers_scope({1, 2, 3}, {4}))),
            "Owner transform staging exceeds the 192 MiB limit");
  // Two rasters and one mask make 2 * 4 + 1 = 9 bytes per pixel.
  EXPECT_EQ(*check_owner_transform_staging(100, 50, layers_scope({1, 2}, {7})), 100u * 50 * 9);
}

TransformRequest request_of(std::optional<MovementTarget> target, std::optional<std::vector<uint64_t>> layers = {},
                            std::optional<uint64_t> mask = {}) {
  TransformRequest request;
  // An unset target is passed on as unset, which leaves the choice to the movement default.
  request.parameters.target = target;
  request.layer_ids = std::move(layers);
  request.mask_id = mask;
  return request;
}

SharedSelectionWire selection_of(const Document& document) {
  std::vector<uint8_t> coverage(document.pixel_count(), 0);
  // One covered pixel keeps the selection from being empty. Index 9 needs a document of at least
  // ten pixels.
  coverage[9] = 255;
  return encode_selection_wire(document.width, document.height, std::move(coverage)).value();
}

TEST(OpenTransformForTarget, OwnersOnlyWhereMasksOrExplicitIdsAsk) {
  struct Case {
    const char* name;
    void (*prepare)(Document&);
    TransformRequest request;
    MovementTarget movement_default;
    // Expected: nothing for a plain target, else the scope.
    std::optional<OwnerScope> scope;
    // Set for a refusal. When both this and the scope are unset, the call succeeds without a
    // scope, which stands for a plain target.
    std::optional<std::string> failure;
  };
  const auto none = [](Document&) {};
  // The first mask gets id 1 although its owner is layer 2, so the expected scopes read {2}, {1}
  // and a mix-up of mask and owner ids would show.
  const auto linked = [](Document& d) {
    add_owned_mask(d, 2, MaskPlane::Uniform{255});
    settle(d);
  };
  // Named layers become owners even without masks and keep their order, so {2, 1} stays {2, 1}.
  // Once a mask exists, the layer target resolves to the active layer as owner; auto does too,
  // unless a selection exists or a mask is the paint target.
  const std::vector<Case> cases = {
      {"no masks: auto is the plain layer", none, request_of(MovementTarget::auto_target), MovementTarget::auto_target,
       std::nullopt, std::nullopt},
      {"no masks: the movement default decides", none, request_of(std::nullopt), MovementTarget::layer, std::nullopt,
       std::nullopt},
      {"explicit layers", none, request_of(std::nullopt, std::vector<uint64_t>{2, 1}), MovementTarget::auto_target,
       layers_scope({2, 1}, {}), std::nullopt},
      {"any mask: the active layer with its linked mask", linked, request_of(MovementTarget::auto_target),
       MovementTarget::auto_target, layers_scope({2}, {1}), std::nullopt},
      {"any mask: target layer", linked, request_of(std::nullopt), MovementTarget::layer, layers_scope({2}, {1}),
       std::nullopt},
      {"any mask: the selection outline stays plain", linked, request_of(MovementTarget::selection_mask),
       MovementTarget::auto_target, std::nullopt, std::nullopt},
      {"any mask: auto with a selection stays plain",
       [](Document& d) {
         add_owned_mask(d, 2, MaskPlane::Uniform{255});
         settle(d);
         d.selection.current = selection_of(d);
       },
       request_of(MovementTarget::auto_target), MovementTarget::auto_target, std::nullopt, std::nullopt},
      {"an unlinked mask stays behind",
       [](Document& d) {
         // The last argument leaves the mask unlinked. Its presence still turns the layer target
         // into an owner scope, but the scope's mask list stays empty.
         add_owned_mask(d, 2, MaskPlane::Uniform{255}, false);
         settle(d);
       },
       request_of(MovementTarget::layer), MovementTarget::auto_target, layers_scope({2}, {}), std::nullopt},
      {"the mask paint target under auto",
       [](Document& d) {
         add_owned_mask(d, 1, MaskPlane::Uniform{255});
         settle(d);
         // The mask belongs to layer 1 while layer 2 is active, and the expected scope names owner
         // 1, so the paint target goes before the active layer.
         d.masks.state.target = PaintTarget::mask(1);
       },
       request_of(MovementTarget::auto_target), MovementTarget::auto_target, mask_scope(1, 1), std::nullopt},
      {"a mask id", linked, request_of(std::nullopt, std::nullopt, 1), MovementTarget::auto_target, mask_scope(1, 2),
       std::nullopt},
      {"a mask id with layers", linked, request_of(std::nullopt, std::vector<uint64_t>{1}, 1),
       MovementTarget::auto_target, std::nullopt, "Raster and mask-only transform targets cannot be combined"},
      {"a group's mask",
       [](Document& d) {
         GroupTree tree = flat_tree(d);
         tree.roots = {layer_item(1), group_item(1)};
         tree.groups.push_back(make_group(1, {layer_item(2)}, GroupCompositing::kIsolated));
         d.layers.groups = std::move(tree);
         // Group 1 is put in by hand, so the next group id has to move past it.
         d.layers.next_group_id = 2;
         add_mask(d, {MaskOwnerKind::kGroup, 1});
         settle(d);
       },
       request_of(std::nullopt, std::nullopt, 1), MovementTarget::auto_target, std::nullopt,
       "Group raster-mask geometry is not supported"},
      {"a hidden owner layer", [](Document& d) { d.layers.rasters[0].visible = 0; },
       request_of(std::nullopt, std::vector<uint64_t>{1}), MovementTarget::auto_target, std::nullopt,
       "Make the raster owner visible before moving it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = owner_document(2);
    // This is an index and not an id: 1 selects layer 2, the owner expected where a case names no
    // layer.
    document.layers.active = 1;
    c.prepare(document);
    auto opened = open_transform_for_target(document, c.request, c.movement_default);
    EXPECT_EQ(failure_of(opened), c.failure);
    // A refused case holds no scope to read, so the comparison runs only after success.
    if (opened.ok()) {
      EXPECT_EQ(*opened, c.scope);
    }
  }
}

// A scope is checked again before it is used: what changed since capture.
TEST(PrepareOwnerTransform, RefusesAScopeTheDocumentNoLongerMatches) {
  // The third layer gets no mask and serves below as the new owner of mask 2.
  Document document = owner_document(3);
  add_owned_mask(document, 1, MaskPlane::Uniform{255});
  add_owned_mask(document, 2, MaskPlane::Uniform{255});
  settle(document);
  const OwnerScope pair = layers_scope({1, 2}, {1, 2});
  EXPECT_TRUE(prepare_owner_transform(document, pair).ok());
  document.masks.state.items[1].linked = false;
  EXPECT_EQ(failure_of(prepare_owner_transform(document, pair)),
            "Captured owned linked raster-mask pairings have changed");
  // Linked again, so that the next refusal stems from the changed owner alone.
  document.masks.state.items[1].linked = true;
  document.masks.state.items[1].owner.id = 3;
  // The mask-only scope captured layer 2 as owner and the mask now names layer 3. This form has
  // its own message, apart from the one for raster pairings.
  EXPECT_EQ(failure_of(prepare_owner_transform(document, mask_scope(2, 2))), "Captured raster-mask owner has changed");
}

}  // namespace
}  // namespace tavelu::engine
