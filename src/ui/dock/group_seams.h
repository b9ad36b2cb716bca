#pragma once
// The handles in the narrow gaps between neighbouring panel groups: a gap
// between two panels that face each other across at most twice the outer
// padding is a seam; seams whose centre lines lie within a point of each
// other merge into one. Each seam gets a short rounded handle that grows
// while the pointer is in or near the gap, or while a press that began
// there is held (a separator drag).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <imgui.h>

#include "ui/dock/colour.h"
#include "ui/dock/dock_tree.h"

namespace tavelu::ui::dock {

// Vertical: between a left and a right panel; horizontal: between an upper
// and a lower one.
enum class SeamAxis : std::uint8_t { vertical, horizontal };

struct GroupSeam {
  SeamAxis axis = SeamAxis::vertical;
  Rect rect;

  bool operator==(const GroupSeam&) const = default;
};

// Every pair (p, q) of panels in list order, p before q's comparison with
// each, a merged seam kept where it was first collected.
std::vector<GroupSeam> collect_group_seams(std::span<const Rect> panels, float outer_padding);

// The seam grown by 4 points across its thickness.
Rect seam_zone(const GroupSeam& seam);

struct SeamPointer {
  std::optional<ImVec2> position;
  bool primary_held = false;
  // Where the held press began.
  std::optional<ImVec2> press_origin;
};

bool seam_active(const GroupSeam& seam, const SeamPointer& pointer);

// The handle's length along the seam for an animation value t in 0..1;
// none when there is no room (a seam of 8 points or less).
std::optional<float> seam_handle_length(const GroupSeam& seam, float t);

// The handle: `length` along the seam and 4 points across, centred on it.
Rect seam_handle_rect(const GroupSeam& seam, float length);

// The id of a seam's animation: its axis and the whole part of its
// centre's x + y.
ImGuiID seam_animation_id(const GroupSeam& seam);

struct SeamColours {
  Rgba base;
  Rgba accent;
};

// The handle's fill at animation value t: t × accent + (1 − t) × base.
Rgba seam_handle_colour(const SeamColours& colours, float t);

inline constexpr float seam_animation_seconds = 0.12f;

// Draws the handles of the panels' seams; animations are kept in the
// current window's memory.
void draw_group_seams(ImDrawList& painter, std::span<const Rect> panels, float outer_padding,
                      const SeamColours& colours, const SeamPointer& pointer);

// The pointer as the current frame's input reports it.
SeamPointer current_seam_pointer();

}  // namespace tavelu::ui::dock
