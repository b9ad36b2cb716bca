#pragma once
// The replay window's preview image: the recorded composite after an event
// reduced to at most 1024 pixels on its longer side by nearest pixel, its
// straight-alpha colours premultiplied for display.

#include <cstdint>
#include <vector>

#include "engine/replay/replay_state.h"

namespace tavelu::desktop {

inline constexpr std::uint64_t replay_preview_side = 1024;

struct ReplayPreviewSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  bool operator==(const ReplayPreviewSize&) const = default;
};

// f = min(1, 1024 / the longer side); each side ⌊side × f⌋, at least 1.
ReplayPreviewSize replay_preview_size(std::uint64_t width, std::uint64_t height);

struct ReplayPreviewImage {
  ReplayPreviewSize size;
  // RGBA8, rows top down, premultiplied.
  std::vector<std::uint8_t> rgba;
};

// Output pixel (x, y) takes the recorded pixel (⌊x × W ÷ w⌋, ⌊y × H ÷ h⌋);
// a tile that is not known reads as transparent.
ReplayPreviewImage replay_preview_image(const engine::replay::ReplayState& state);
// The same into `image`, whose pixel buffer is reused when it is large
// enough (the window rebuilds the preview at every playback step).
void replay_preview_image(const engine::replay::ReplayState& state, ReplayPreviewImage& image);

}  // namespace tavelu::desktop
