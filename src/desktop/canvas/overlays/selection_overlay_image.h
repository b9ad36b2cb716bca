#pragma once
// The selection as an overlay picture: dashes of 4 pixels along its edge, or
// a tint over what is not selected. At most 1024 pixels per side, whatever
// the plane's size, so the texture upload stays bounded; a larger plane is
// reduced block by block first.

#include <cstdint>
#include <vector>

#include "application/workbench/sampling_state.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::desktop {

using application::SelectionDisplay;

inline constexpr std::uint32_t overlay_side_limit = 1024;

struct OverlaySize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  bool operator==(const OverlaySize&) const = default;
};

// The image size of a plane: scaled by min(1024 / longer side, 1), each side
// rounded (halves away from zero) and at least 1.
OverlaySize overlay_image_size(std::uint64_t width, std::uint64_t height);

// The image size for a plane shown at `screen_scale` screen pixels per
// plane pixel. The texture is sampled nearest, so a texel narrower than a
// screen pixel can fall between the samples, and a one-texel edge with it:
// the outline is built no finer than the screen (each side at most
// ⌊side · scale⌋, at least 1), which also keeps its dashes 4 screen pixels
// long. The tint keeps `overlay_image_size`.
OverlaySize selection_overlay_size(std::uint64_t width, std::uint64_t height, SelectionDisplay display,
                                   float screen_scale);

// The premultiplied tint of a coverage byte: (244, 49, 85) at alpha
// ⌊(255 − v) · 142 / 255⌋, transparent where that is 0.
struct OverlayTexel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  bool operator==(const OverlayTexel&) const = default;
};
OverlayTexel overlay_tint(std::uint8_t coverage);

// The edge threshold for a plane whose largest byte is `largest`.
std::uint8_t outline_threshold(std::uint8_t largest);

struct SelectionOverlayImage {
  // width × height premultiplied RGBA texels, rows top down.
  std::vector<std::uint8_t, engine::UninitializedAllocator<std::uint8_t>> rgba;
  OverlaySize size;
  // The plane it was made from, so a receiver can tell it still matches.
  engine::SharedSelectionWire selection;
  SelectionDisplay display = SelectionDisplay::outline;
  // No byte of the plane is above 0.
  bool empty = true;
};

// Pure: reads the plane, allocates the image of `selection_overlay_size`.
// Any mode but overlay draws the outline (the canvas never asks for hidden).
SelectionOverlayImage render_selection_overlay_image(const engine::SharedSelectionWire& selection,
                                                     SelectionDisplay display, float screen_scale);

}  // namespace tavelu::desktop
