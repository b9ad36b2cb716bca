/*
 * Places one dab on the canvas and has the host run a kernel over the pixels it may touch. The
 * footprint gives the dab's extents, which become an integer rectangle clamped to the canvas; the
 * target's modes then pick one of four leases. The closure is a local, so its address is good only
 * until the lease call returns. Failures are gathered in target.failed, which stays set and turns
 * later dabs on the same target into no-ops.
 */
#include "detail/dab.h"

#include <algorithm>
#include <cmath>

#include "detail/dab_kernels.h"
#include "detail/pixel.h"

namespace tavelu::painting::detail {

// The table size is tested before the origin fields are read, since || stops at the first true
// operand.
bool host_offers_origin(const ToolHostTable* host, bool mask) {
  if (host->header.size < TAVELU_TOOL_HOST_SIZE_ORIGIN || host->origin_tile_side != kTileSide)
    return false;
  if (mask) return (host->origin_flags & TAVELU_ORIGIN_A8) && host->lease_target_mask_with_origin;
  return (host->origin_flags & TAVELU_ORIGIN_RGBA) && host->lease_target_pixels_with_origin;
}

void render_dab(DabTarget& target, double x, double y, const DabParams& dab,
                const TipGeometry& geometry, float unmirrored_sine, uint32_t mirror) {
  // The negated comparisons also catch NaN, so a NaN opacity or radius paints nothing without
  // failing the contact, while an infinite radius fails it just below.
  if (target.failed || !(dab.opacity > 0.0f) || !(dab.radius > 0.0f)) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(dab.radius)) {
    target.failed = true;
    return;
  }
  DabClosure closure;
  DabFootprint& fp = closure.footprint;
  make_footprint(fp, dab.radius, geometry, unmirrored_sine, mirror, target.tip, target.texture);
  fp.center_x = x;
  fp.center_y = y;
  fp.hardness = dab.hardness;
  closure.dab = dab;
  closure.target = &target;

  const double width = target.canvas_width;
  const double height = target.canvas_height;
  double x0, x1, y0, y1;
  const double R = fp.long_radius;
  // For a plain circle, truncation equals floor because the value is already clamped to 0 or more.
  // With x = 10.5 and R = 3, x0 is 6 and x1 is 15.
  if (fp.shape == 0 && fp.roundness == 1.0f) {
    x0 = std::trunc(std::clamp(x - R - 1.0, 0.0, width));
    x1 = std::clamp(std::ceil(x + R + 1.0), 0.0, width);
    y0 = std::trunc(std::clamp(y - R - 1.0, 0.0, height));
    y1 = std::clamp(std::ceil(y + R + 1.0), 0.0, height);
  } else {
    // The margin grows as the tip flattens: roundness 1 gives 1 pixel, roundness 0.5 gives 1.5.
    const double margin = fp.shape == 1 ? 1.0 : 0.5 / static_cast<double>(fp.roundness) + 0.5;
    x0 = std::clamp(std::floor(x - fp.extent_x - margin), 0.0, width);
    x1 = std::clamp(std::ceil(x + fp.extent_x + margin), 0.0, width);
    y0 = std::clamp(std::floor(y - fp.extent_y - margin), 0.0, height);
    y1 = std::clamp(std::ceil(y + fp.extent_y + margin), 0.0, height);
  }
  x1 = std::max(x1, x0);
  y1 = std::max(y1, y0);
  closure.rect = EditRegion{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0),
                            static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)};
  // A dab off the canvas ends here without failing, even when its reach exceeds the limit below.
  if (closure.rect.width == 0 || closure.rect.height == 0) return;
  // The kernels turn the row bounds of a dab into integers; past this reach
  // they would not be exact, so such a dab fails the contact rather than
  // paint nothing.
  const double reach = std::max({R, static_cast<double>(fp.extent_x), static_cast<double>(fp.extent_y)});
  if (!(reach <= kMaxDabReach)) {
    target.failed = true;
    return;
  }

  const ToolHostTable* host = target.host;
  uint32_t status = 1;
  if (!target.stroke_opacity) {
    // Only the closure's copy changes: opacity 0.8 at flow 0.5 paints at 0.4. Stroke mode keeps
    // the two apart, opacity as the ceiling and flow as the rate.
    if (target.flow != 1.0f) closure.dab.opacity *= target.flow;
    if (!(closure.dab.opacity > 0.0f)) return;
    if (target.mask_painting) {
      if (host->header.size < TAVELU_TOOL_HOST_SIZE_A8 || host->lease_target_mask == nullptr) {
        target.failed = true;
        return;
      }
      closure.value = dab.erasing ? 255 : target.grey;
      status = host->lease_target_mask(host->user_data, &closure.rect, a8_dab_kernel, &closure);
    } else {
      if (host->lease_target_pixels == nullptr) {
        target.failed = true;
        return;
      }
      status = host->lease_target_pixels(host->user_data, &closure.rect, rgba_dab_kernel, &closure);
    }
  } else {
    if (!std::isfinite(target.flow) || target.flow < 0.0f || target.flow > 1.0f) {
      target.failed = true;
      return;
    }
    if (target.flow == 0.0f) return;
    if (!host_offers_origin(host, target.mask_painting) || target.tiles == nullptr) {
      target.failed = true;
      return;
    }
    StrokeTileMap& tiles = *target.tiles;
    // The tiles are reserved before the lease, as the stroke kernels refuse a view whose tile
    // lookup gives null.
    if (uint64_t{closure.rect.x} + closure.rect.width > tiles.width ||
        uint64_t{closure.rect.y} + closure.rect.height > tiles.height || !tiles.reserve(closure.rect)) {
      target.failed = true;
      return;
    }
    closure.value = dab.erasing ? 255 : (target.mask_painting ? target.grey : 0);
    if (target.mask_painting) {
      status = host->lease_target_mask_with_origin(host->user_data, &closure.rect, a8_stroke_kernel, &closure);
    } else {
      status = host->lease_target_pixels_with_origin(host->user_data, &closure.rect, rgba_stroke_kernel,
                                                     &closure);
    }
  }
  if (status != 0) target.failed = true;
}

}  // namespace tavelu::painting::detail
