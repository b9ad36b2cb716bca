// An in-memory canvas that plays the host of a tool contact: it lends
// rectangles of an RGBA8 layer or an A8 mask, captures 64 x 64 origin tiles
// on first touch, records every lease and can be told to fail one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "tavelu/painting.h"
#include "tavelu/tool_host.h"

namespace tavelu::painting::testing {

enum class TargetKind { rgba, a8 };

class TestCanvas {
 public:
  TestCanvas(uint32_t width, uint32_t height, TargetKind kind = TargetKind::rgba, bool origin = false);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  TargetKind kind() const { return kind_; }

  std::vector<uint32_t> pixels;  // RGBA target
  std::vector<uint8_t> mask;     // A8 target

  uint32_t pixel(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width_ + x]; }
  uint8_t mask_at(uint32_t x, uint32_t y) const { return mask[size_t{y} * width_ + x]; }

  // The table for one handle_event call, laid out as the host builds it.
  ToolHostTable table();

  // Forgets the origin tiles, as a new contact does.
  void begin_contact() { origin_tiles_.clear(); }

  std::vector<EditRegion> leases;     // every lease asked for, in order
  std::optional<size_t> fail_lease;   // refuse the lease with this index
  uint32_t sample_status = 0;         // answer of the colour sample
  std::optional<uint32_t> sample_rgb; // written by the colour sample when set
  uint32_t visits_failed = 0;         // visitor answers other than 0

 private:
  static uint32_t lease(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data, bool a8);
  static uint32_t lease_pixels(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data);
  static uint32_t lease_mask(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data);
  static uint32_t lease_pixels_origin(void* user, const EditRegion* region, ToolOriginLeaseVisit visit,
                                      void* data);
  static uint32_t lease_mask_origin(void* user, const EditRegion* region, ToolOriginLeaseVisit visit,
                                    void* data);
  static uint32_t sample_color(void* user, float x, float y, uint32_t* rgb);

  bool admit(const EditRegion* region, bool a8);
  RasterView live_view(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
  uint32_t visit_tiles(const EditRegion& region, ToolOriginLeaseVisit visit, void* data);

  uint32_t width_;
  uint32_t height_;
  TargetKind kind_;
  bool origin_;
  bool busy_ = false;
  // Tile copies taken at first touch, keyed by tile index.
  std::map<uint32_t, std::vector<uint32_t>> origin_tiles_;
};

// A pen or mouse sample on a canvas.
ToolSample make_sample(uint32_t phase, float x, float y, float pressure, uint32_t time, uint32_t width,
                       uint32_t height, uint32_t buttons = 0);

StrokeSettings make_settings(float radius, float opacity, float hardness, uint32_t color);

// A 176-byte record holding every default, flags 0.
ToolOptionsExtended default_options(uint32_t size = sizeof(ToolOptionsExtended));

}  // namespace tavelu::painting::testing
