/*
 * An in-memory canvas stands in for the host side of the tool ABI, so tests can drive a tool and
 * inspect what it asked for and wrote. table() hands out C callbacks whose user pointer leads back
 * to the canvas; each lease callback passes through admit(), which logs the request and checks it,
 * and then a visitor gets raw views into the canvas buffer. Origin leases also pair each live view
 * with a saved copy of the same tile. busy_ is set while a visitor runs, so a lease requested from
 * inside one is refused. The free functions at the end build plain inputs for such tests.
 */
#include "test_host.h"

#include <algorithm>
#include <cstring>

namespace tavelu::painting::testing {

namespace {
constexpr uint32_t kTile = 64;
}

TestCanvas::TestCanvas(uint32_t width, uint32_t height, TargetKind kind, bool origin)
    : width_(width), height_(height), kind_(kind), origin_(origin) {
  // Only the buffer matching the kind is allocated. Widening to size_t first keeps the product
  // from wrapping in 32 bits.
  if (kind == TargetKind::rgba) {
    pixels.assign(size_t{width} * height, 0);
  } else {
    mask.assign(size_t{width} * height, 0);
  }
}

ToolHostTable TestCanvas::table() {
  ToolHostTable t{};
  t.header.version = 1;
  // The callbacks cast this pointer back, so the canvas must outlive the table and stay at the
  // same address.
  t.user_data = this;
  // Set for mask canvases too; there admit() refuses the call on the kind mismatch.
  t.lease_target_pixels = lease_pixels;
  t.sample_contact_color = sample_color;
  t.origin_tile_side = kTile;
  if (kind_ == TargetKind::a8) {
    // The size tells the tool how much of the table it may read, so it has to cover the lease
    // callbacks filled in below.
    t.header.size = origin_ ? TAVELU_TOOL_HOST_SIZE_ORIGIN : TAVELU_TOOL_HOST_SIZE_A8;
    t.lease_target_mask = lease_mask;
    if (origin_) {
      t.origin_flags = TAVELU_ORIGIN_A8;
      t.lease_target_mask_with_origin = lease_mask_origin;
    }
  } else {
    t.header.size = origin_ ? TAVELU_TOOL_HOST_SIZE_ORIGIN : TAVELU_TOOL_HOST_SIZE_RGBA;
    if (origin_) {
      t.origin_flags = TAVELU_ORIGIN_RGBA;
      t.lease_target_pixels_with_origin = lease_pixels_origin;
    }
  }
  return t;
}

// Busy, null and wrong-kind requests are refused without being logged; later refusals still leave
// an entry in leases.
bool TestCanvas::admit(const EditRegion* region, bool a8) {
  if (busy_ || region == nullptr) return false;
  if ((kind_ == TargetKind::a8) != a8) return false;
  const size_t index = leases.size();
  leases.push_back(*region);
  // fail_lease counts logged requests from zero, including out-of-bounds ones. With a value of 1
  // the second request fails, and the third gets index 2 and can succeed.
  if (fail_lease && *fail_lease == index) return false;
  // The 64-bit sums stop a huge x or width from wrapping into range. The callers' unsigned height
  // - 1 arithmetic relies on empty regions being rejected here.
  return region->width > 0 && region->height > 0 && uint64_t{region->x} + region->width <= width_ &&
         uint64_t{region->y} + region->height <= height_;
}

RasterView TestCanvas::live_view(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  RasterView view{};
  const size_t offset = size_t{y} * width_ + x;
  view.data = kind_ == TargetKind::rgba ? static_cast<void*>(pixels.data() + offset)
                                        : static_cast<void*>(mask.data() + offset);
  // Counted in elements, not bytes, and ending at the last row's final element: a 10x3 view on a
  // 100-wide canvas has len 2 * 100 + 10 = 210.
  view.len = uint64_t{height - 1} * width_ + width;
  view.width = width;
  view.height = height;
  view.stride = width_;
  view.x = x;
  view.y = y;
  return view;
}

uint32_t TestCanvas::lease(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data, bool a8) {
  auto* self = static_cast<TestCanvas*>(user);
  if (self == nullptr || visit == nullptr || !self->admit(region, a8)) return 1;
  const RasterView view = self->live_view(region->x, region->y, region->width, region->height);
  self->busy_ = true;
  const uint32_t status = visit(data, &view);
  self->busy_ = false;
  // Counts visitor failures only, not refused leases. Any nonzero visitor status reaches the
  // caller as 1.
  if (status != 0) ++self->visits_failed;
  return status == 0 ? 0 : 1;
}

uint32_t TestCanvas::lease_pixels(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  return lease(user, region, visit, data, false);
}

uint32_t TestCanvas::lease_mask(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  return lease(user, region, visit, data, true);
}

// Splits an admitted region along tile borders and visits the pieces row by row. With x = 60 and
// width = 10, the first piece covers 60 to 63 and the second 64 to 69.
uint32_t TestCanvas::visit_tiles(const EditRegion& region, ToolOriginLeaseVisit visit, void* data) {
  const uint32_t columns = (width_ + kTile - 1) / kTile;
  const uint32_t element = kind_ == TargetKind::rgba ? 4 : 1;
  for (uint32_t ty = region.y / kTile; ty <= (region.y + region.height - 1) / kTile; ++ty) {
    for (uint32_t tx = region.x / kTile; tx <= (region.x + region.width - 1) / kTile; ++tx) {
      const uint32_t tile_x = tx * kTile;
      const uint32_t tile_y = ty * kTile;
      // Tiles on the right and bottom edges are cut short: on a 100-wide canvas the second tile is
      // 36 wide.
      const uint32_t tile_width = std::min(kTile, width_ - tile_x);
      const uint32_t tile_height = std::min(kTile, height_ - tile_y);
      auto& copy = origin_tiles_[ty * columns + tx];
      // A filled copy is never refreshed, so later leases still see the tile as it was at first
      // capture, whatever has been painted since.
      if (copy.empty()) {
        // Captured on first touch: one u32 per RGBA pixel, or bytes packed in u32s.
        copy.assign(size_t{tile_width} * tile_height, 0);
        for (uint32_t r = 0; r < tile_height; ++r) {
          const size_t src = size_t{tile_y + r} * width_ + tile_x;
          if (kind_ == TargetKind::rgba) {
            std::memcpy(copy.data() + size_t{r} * tile_width, pixels.data() + src, tile_width * 4);
          } else {
            std::memcpy(reinterpret_cast<uint8_t*>(copy.data()) + size_t{r} * tile_width, mask.data() + src,
                        tile_width);
          }
        }
      }
      const uint32_t x0 = std::max(region.x, tile_x);
      const uint32_t y0 = std::max(region.y, tile_y);
      const uint32_t x1 = std::min(region.x + region.width, tile_x + tile_width);
      const uint32_t y1 = std::min(region.y + region.height, tile_y + tile_height);
      RasterView origin{};
      // The copy is packed at tile_width, so its offset and stride differ from those of the live
      // view, which steps by the canvas width.
      const size_t offset = size_t{y0 - tile_y} * tile_width + (x0 - tile_x);
      origin.data = reinterpret_cast<uint8_t*>(copy.data()) + offset * element;
      origin.len = uint64_t{y1 - y0 - 1} * tile_width + (x1 - x0);
      origin.width = x1 - x0;
      origin.height = y1 - y0;
      origin.stride = tile_width;
      origin.x = x0;
      origin.y = y0;
      const RasterView target = live_view(x0, y0, x1 - x0, y1 - y0);
      busy_ = true;
      const uint32_t status = visit(data, &origin, &target);
      busy_ = false;
      if (status != 0) {
        ++visits_failed;
        // Stops at the first failure; writes already made to earlier tiles are not rolled back.
        return 1;
      }
    }
  }
  return 0;
}

uint32_t TestCanvas::lease_pixels_origin(void* user, const EditRegion* region, ToolOriginLeaseVisit visit,
                                         void* data) {
  auto* self = static_cast<TestCanvas*>(user);
  if (self == nullptr || visit == nullptr || !self->origin_ || !self->admit(region, false)) return 1;
  return self->visit_tiles(*region, visit, data);
}

uint32_t TestCanvas::lease_mask_origin(void* user, const EditRegion* region, ToolOriginLeaseVisit visit,
                                       void* data) {
  auto* self = static_cast<TestCanvas*>(user);
  if (self == nullptr || visit == nullptr || !self->origin_ || !self->admit(region, true)) return 1;
  return self->visit_tiles(*region, visit, data);
}

uint32_t TestCanvas::sample_color(void* user, float, float, uint32_t* rgb) {
  auto* self = static_cast<TestCanvas*>(user);
  if (self == nullptr || rgb == nullptr) return 1;
  // With a zero status but no sample_rgb set, the call succeeds and leaves *rgb untouched.
  if (self->sample_status == 0 && self->sample_rgb) *rgb = *self->sample_rgb;
  return self->sample_status;
}

ToolSample make_sample(uint32_t phase, float x, float y, float pressure, uint32_t time, uint32_t width,
                       uint32_t height, uint32_t buttons) {
  ToolSample s{};
  s.phase = phase;
  s.buttons = buttons;
  s.x = x;
  s.y = y;
  s.pressure = pressure;
  s.time = time;
  // View and canvas coordinates coincide, which matches the zoom of 1.
  s.view_x = x;
  s.view_y = y;
  s.canvas_width = width;
  s.canvas_height = height;
  s.zoom = 1.0f;
  return s;
}

StrokeSettings make_settings(float radius, float opacity, float hardness, uint32_t color) {
  StrokeSettings s{};
  s.radius = radius;
  s.opacity = opacity;
  s.hardness = hardness;
  s.color = color;
  s.stabilizer = 0.0f;
  s.pressure_gamma = 1.0f;
  s.minimum_radius = 0.0f;
  s.pressure_flags = 0;
  return s;
}

ToolOptionsExtended default_options(uint32_t size) {
  ToolOptionsExtended o;
  // Zeroes padding as well as fields, so every option not set below is zero.
  std::memset(&o, 0, sizeof o);
  // The caller picks the declared size, so a test can present the struct as a shorter one although
  // all fields are filled.
  o.base.header = AbiHeader{1, size};
  o.base.spacing = 0.11f;
  o.base.minimum_opacity = 0.0f;
  o.base.flow = 1.0f;
  o.tip_roundness = 1.0f;
  o.symmetry_x = 0.5f;
  o.symmetry_y = 0.5f;
  o.texture_scale = 1;
  o.texture_depth = 1.0f;
  return o;
}

}  // namespace tavelu::painting::testing
