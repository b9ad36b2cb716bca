/*
 * Checks the views a kernel is given and sends the operation to its fill. Both kernels take the
 * record as an untyped pointer and meet in run_fill_operation, which checks the target, then picks
 * the colour fill, the gradient or the flood. Each refusal returns 1 before a pixel is written.
 * Only the flood uses the sample, and it takes the direct path unless a setting needs a mask.
 */
#include "detail/fill_operation.h"

#include "tavelu/support/checks.h"

namespace tavelu::native_paint::detail {
namespace {

// The whole layer as one dense, aligned block.
bool dense_layer(const RasterView& view) {
  // The fills index pixels as y * width + x and also walk the block as one array, so no row
  // padding is allowed.
  return view.data != nullptr && support::aligned(view.data, 4) && support::valid_side(view.width) &&
         support::valid_side(view.height) && view.stride == view.width &&
         view.len == std::uint64_t{view.width} * view.height;
}

// Unlike the target, the selection may have padded rows; its length must still cover the extent
// for that stride.
bool selection_fits(const MaskView& selection, const RasterView& target) {
  return selection.width == target.width && selection.height == target.height && selection.stride >= selection.width &&
         selection.len >= support::view_extent(selection.width, selection.height, selection.stride);
}

std::int32_t run_flood(const FloodArguments& flood, bool alpha_locked, const Layer& layer, const std::uint32_t* sample) {
  const bool has_selection = flood.selection.data != nullptr;
  const bool shaped = flood.expand != 0 || flood.feather != 0;
  FloodSpec direct{flood.seed_x, flood.seed_y, flood.color, flood.tolerance, flood.contiguous, LayRule::normal};
  // This copies `direct`, so a rule chosen later has to be set in both records.
  MaskedSpec masked{direct, sample, flood.selection, flood.expand, flood.feather, flood.close_gap, flood.follow_ends};
  if (flood.behind) {
    // Filling behind is refused on an alpha-locked layer.
    if (alpha_locked) return 1;
    masked.flood.rule = direct.rule = LayRule::behind;
    if (sample == nullptr && flood.close_gap == 0 && !has_selection && !shaped) {
      flood_fill(layer, direct);
    } else {
      masked_fill(layer, masked);
    }
    return 0;
  }
  masked.flood.rule = direct.rule = alpha_locked ? LayRule::alpha_locked : LayRule::normal;
  // A sample, gap closing, a selection or edge controls need the mask.
  if (sample != nullptr || flood.close_gap != 0 || has_selection || shaped) {
    masked_fill(layer, masked);
  } else {
    flood_fill(layer, direct);
  }
  return 0;
}

}  // namespace

std::int32_t run_fill_operation(const FillOperation& operation, const RasterView* target,
                                const std::uint32_t* sample) {
  if (target == nullptr || !dense_layer(*target)) return 1;
  const Layer layer{static_cast<std::uint32_t*>(target->data), target->width, target->height};
  switch (operation.mode) {
    case FillMode::color:
      fill_color(layer, operation.color, operation.alpha_locked);
      return 0;
    case FillMode::gradient:
      fill_gradient(layer, operation.gradient, operation.alpha_locked);
      return 0;
    case FillMode::flood: {
      const FloodArguments& arguments = operation.flood;
      // Both flood paths read the seed pixel without a check of their own, so a seed at x = width
      // must stop here.
      if (arguments.seed_x >= target->width || arguments.seed_y >= target->height) return 1;
      if (arguments.selection.data != nullptr && !selection_fits(arguments.selection, *target)) return 1;
      return run_flood(arguments, operation.alpha_locked, layer, sample);
    }
  }
  // Reached when the mode holds a value outside the enumerators.
  return 1;
}

std::int32_t fill_kernel(void* operation, const RasterView* target) {
  if (operation == nullptr) return 1;
  // The pointer must be to a FillOperation, as the cast can't verify it. A null target is refused
  // by the call.
  return run_fill_operation(*static_cast<const FillOperation*>(operation), target, nullptr);
}

std::int32_t sampled_fill_kernel(void* operation, const RasterView* sample, const RasterView* target) {
  if (operation == nullptr || sample == nullptr || target == nullptr) return 1;
  const RasterView& s = *sample;
  const RasterView& t = *target;
  // The sample is compared by the target's pixel index, so both must have the same size and start
  // at the canvas origin. The target's stride is left to run_fill_operation, which checks it as
  // dense too.
  const bool fits = dense_layer(s) && s.width == t.width && s.height == t.height && s.len == t.len && s.x == 0 &&
                    s.y == 0 && t.x == 0 && t.y == 0 && t.data != nullptr && support::aligned(t.data, 4) &&
                    support::disjoint(support::element_range(s.data, s.len, 4), support::element_range(t.data, t.len, 4));
  if (!fits) return 1;
  return run_fill_operation(*static_cast<const FillOperation*>(operation), target,
                            static_cast<const std::uint32_t*>(s.data));
}

}  // namespace tavelu::native_paint::detail
