// The sample stroke: the library paints 49 pen samples into a small canvas
// of its own, acting as its own host.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "detail/options.h"
#include "detail/tool_state.h"
#include "entries.h"

namespace tavelu::painting {

namespace {

using namespace detail;

// Renders a fixed S-shaped stroke through the ordinary tool events and returns its coverage as
// bytes. stroke_preview checks its inputs, creates a temporary ToolState and fills a host table
// whose callbacks lend out a small PreviewCanvas. The events then paint into that canvas through
// the leases, and its alpha becomes the output. The output is written after the last event has
// succeeded, so a failure leaves it untouched.
constexpr uint32_t kWidth = 192;
constexpr uint32_t kHeight = 48;

struct PreviewCanvas {
  std::vector<uint32_t> pixels;
  uint32_t fill = 0;
};

// Subtracting the origin from the canvas size, after checking that it lies inside, avoids the
// overflow that x + width could have.
bool region_fits(const EditRegion* region) {
  return region != nullptr && region->width > 0 && region->height > 0 && region->x < kWidth &&
         region->y < kHeight && region->width <= kWidth - region->x && region->height <= kHeight - region->y;
}

RasterView canvas_view(PreviewCanvas& canvas, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  RasterView view{};
  view.data = canvas.pixels.data() + y * kWidth + x;
  // The last row ends at its own width, not at the stride. The height has to be at least 1, which
  // region_fits ensures before either lease gets here.
  view.len = uint64_t{height - 1} * kWidth + width;
  view.width = width;
  view.height = height;
  view.stride = kWidth;
  view.x = x;
  view.y = y;
  return view;
}

uint32_t lease_pixels(void* user_data, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  if (!region_fits(region) || visit == nullptr) return 1;
  auto& canvas = *static_cast<PreviewCanvas*>(user_data);
  const RasterView view = canvas_view(canvas, region->x, region->y, region->width, region->height);
  return visit(data, &view) == 0 ? 0 : 1;
}

// Reports failure; the preview accepts brush and eraser alone, and neither asks for a color.
uint32_t sample_color(void*, float, float, uint32_t*) { return 1; }

uint32_t lease_pixels_with_origin(void* user_data, const EditRegion* region, ToolOriginLeaseVisit visit,
                                  void* data) {
  if (!region_fits(region) || visit == nullptr) return 1;
  auto& canvas = *static_cast<PreviewCanvas*>(user_data);
  uint32_t x = region->x;
  const uint32_t end = region->x + region->width;
  while (x < end) {
    // Pieces end at multiples of 64 in x. A region from 50 to 150 is visited as 50..64, 64..128
    // and 128..150. Rows need no split, as the canvas is 48 high.
    const uint32_t piece_end = std::min(end, (x / 64 + 1) * 64);
    const uint32_t width = piece_end - x;
    // The canvas began as one flat fill, so its state before the stroke can be rebuilt here
    // without keeping a copy.
    std::vector<uint32_t> constant(size_t{width} * region->height, canvas.fill);
    RasterView origin{};
    origin.data = constant.data();
    origin.len = constant.size();
    origin.width = width;
    origin.height = region->height;
    origin.stride = width;
    origin.x = x;
    origin.y = region->y;
    const RasterView target = canvas_view(canvas, x, region->y, width, region->height);
    if (visit(data, &origin, &target) != 0) return 1;
    x = piece_end;
  }
  return 0;
}

bool settings_in_range(const StrokeSettings& s) {
  // Both comparisons are false for NaN, so a NaN setting is refused.
  auto within = [](float v, float low, float high) { return v >= low && v <= high; };
  return within(s.radius, 0.5f, 12.0f) && within(s.opacity, 0.0f, 1.0f) && within(s.hardness, 0.0f, 1.0f) &&
         s.color < 0x1000000u && within(s.stabilizer, 0.0f, 1.0f) && within(s.pressure_gamma, 0.25f, 4.0f) &&
         within(s.minimum_radius, 0.0f, 1.0f) && s.pressure_flags <= 3;
}

struct StateDeleter {
  void operator()(ToolState* state) const { destroy_tool_state(state); }
};

}  // namespace

uint32_t stroke_preview(uint32_t tool, const StrokeSettings* settings, const ToolOptions* options,
                        uint8_t* out, uint64_t out_length) {
  if ((tool != TAVELU_TOOL_BRUSH && tool != TAVELU_TOOL_ERASER) || settings == nullptr || options == nullptr ||
      out == nullptr || out_length != TAVELU_PREVIEW_BYTES)
    return 1;
  if (!settings_in_range(*settings)) return 1;
  AbiHeader header;
  std::memcpy(&header, options, sizeof header);
  // The header tells how long the caller's record is; the flags are read just when the record
  // reaches past them.
  if (header.size >= kOptionsFlagsEnd) {
    uint32_t flags;
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(options) + kOptionsFlagsStart, sizeof flags);
    if (flags & (TAVELU_OPTION_ALPHA_LOCK | TAVELU_OPTION_SELECTION_CLIP | TAVELU_OPTION_MASK_PAINTING |
                 TAVELU_OPTION_SYMMETRY))
      return 1;
  }
  std::unique_ptr<ToolState, StateDeleter> state(create_tool_state());
  if (normalize_tool_options(state.get(), options) != 0) return 1;

  PreviewCanvas canvas;
  // The eraser needs something to remove, so it starts on opaque black, while the brush starts on
  // transparent pixels.
  canvas.fill = tool == TAVELU_TOOL_ERASER ? 0xFF000000u : 0u;
  canvas.pixels.assign(size_t{kWidth} * kHeight, canvas.fill);

  ToolHostTable host{};
  host.header = AbiHeader{TAVELU_ABI_VERSION, TAVELU_TOOL_HOST_SIZE_ORIGIN};
  host.user_data = &canvas;
  host.lease_target_pixels = lease_pixels;
  host.sample_contact_color = sample_color;
  host.origin_flags = TAVELU_ORIGIN_RGBA;
  host.origin_tile_side = TAVELU_ORIGIN_TILE_SIDE;
  host.lease_target_pixels_with_origin = lease_pixels_with_origin;

  for (uint32_t i = 0; i <= 48; ++i) {
    const double m = i / 48.0;
    // A bump from 0 at both ends to 1 in the middle, driving pressure and curve. At i = 12, m is
    // 0.25 and o is 0.75, which gives x = 55, y = 31.125 and pressure 0.76.
    const double o = 4.0 * m * (1.0 - m);
    ToolSample sample{};
    sample.phase = i == 0 ? TAVELU_PHASE_DOWN : (i == 48 ? TAVELU_PHASE_UP : TAVELU_PHASE_MOVE);
    sample.buttons = TAVELU_BUTTON_PEN;
    sample.x = static_cast<float>(14.0 + 164.0 * m);
    sample.y = static_cast<float>(24.0 + (1.0 - 2.0 * m) * 19.0 * o);
    sample.pressure = static_cast<float>(0.04 + 0.96 * o);
    sample.time = 8 * i;
    sample.view_x = sample.x;
    sample.view_y = sample.y;
    sample.canvas_width = kWidth;
    sample.canvas_height = kHeight;
    sample.zoom = 1.0f;
    ToolEventResult result{};
    // The settings go with the down event, where the contact copies them; moves take none.
    if (handle_tool_event(state.get(), tool, &sample, i == 0 ? settings : nullptr, &host, &result) != 0) return 1;
  }
  for (size_t i = 0; i < canvas.pixels.size(); ++i) {
    const auto alpha = static_cast<uint8_t>(canvas.pixels[i] >> 24);
    // Inverting shows how much was erased: a pixel left at alpha 55 gives 200.
    out[i] = tool == TAVELU_TOOL_ERASER ? static_cast<uint8_t>(255 - alpha) : alpha;
  }
  return 0;
}

}  // namespace tavelu::painting
