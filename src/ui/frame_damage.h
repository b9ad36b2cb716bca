#pragma once
// What a frame changes on screen. A window that keeps its last picture
// redraws only the pixels whose drawing differs from the frame before: the
// triangles that are new or gone (compared by value, command by command,
// window by window), and what shows a texture whose pixels changed. Pure
// bookkeeping over the toolkit's draw data, so that it is tested without a
// window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/texture_registry.h"

namespace tavelu::ui {

// Whole framebuffer pixels, top-left origin, [x0, x1) x [y0, y1).
struct PixelBox {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// The pixels a texture change touches: the whole texture, or a rectangle of
// its texels.
struct TextureChange {
  TextureId texture = 0;
  std::optional<PixelRect> rect;  // absent: every texel
  std::uint32_t width = 0;        // the texture's size, for a rectangle
  std::uint32_t height = 0;
};

// One frame's drawing, kept to compare the next one with.
struct FrameRecord {
  struct Triangle {
    std::uint64_t hash = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds
  };
  struct Command {
    std::uint64_t hash = 0;  // of the state and every triangle
    TextureId texture = 0;
    ImVec4 clip;
    bool callback = false;  // changes the state of what follows it
    std::uint32_t first = 0;  // its triangles in `triangles`
    std::uint32_t count = 0;
  };
  struct List {
    std::string name;
    std::uint32_t first = 0;  // its commands in `commands`
    std::uint32_t count = 0;
  };
  ImVec2 display_pos;
  ImVec2 display_size;
  ImVec2 framebuffer_scale{1, 1};
  std::vector<List> lists;
  std::vector<Command> commands;
  std::vector<Triangle> triangles;
};

FrameRecord record_frame(const ImDrawData& data);
// The same into a record kept from frame to frame, whose buffers are reused.
void record_frame(const ImDrawData& data, FrameRecord& frame);

struct FrameDamage {
  bool full = false;
  std::vector<PixelBox> boxes;  // disjoint, inside the framebuffer
  bool empty() const { return !full && boxes.empty(); }
};

// What differs between two recorded frames, in framebuffer pixels, before
// merging. Everything when the display's geometry changed or when windows
// were reordered.
FrameDamage drawing_damage(const FrameRecord& before, const FrameRecord& now);
// Where `data` shows texels that `changes` touched.
std::vector<PixelBox> texture_damage(const ImDrawData& data, const std::vector<TextureChange>& changes);

// Boxes clipped to the framebuffer and merged until none overlaps or lies
// within a few pixels of another; many boxes, or most of the framebuffer,
// become the whole.
FrameDamage merge_damage(FrameDamage damage, std::int32_t width, std::int32_t height);

}  // namespace tavelu::ui
