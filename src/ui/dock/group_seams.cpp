/*
 * Finds the gaps between facing panels and paints an animated handle in each. draw_group_seams
 * collects the seams afresh on every call, asks seam_active about the pointer and passes the
 * answer to animated_flag; the value that comes back sets both the length and the colour of the
 * handle. No seam is kept between calls, so the id from seam_animation_id is what ties an
 * animation to its seam.
 */
#include "ui/dock/group_seams.h"

#include <cmath>
#include <limits>

#include <imgui_internal.h>

#include "ui/dock/animation.h"

namespace tavelu::ui::dock {

namespace {

// Comparisons with a value that is not a number take the other value.
float larger(float a, float b) { return std::fmax(a, b); }
float smaller(float a, float b) { return std::fmin(a, b); }

// Grows the seam to the bounding box of both, so the stretches of one gap beside several stacked
// panels become a single long seam, including whatever lies between them.
void widen(Rect& seam, const Rect& other) {
  seam.min.x = smaller(seam.min.x, other.min.x);
  seam.min.y = smaller(seam.min.y, other.min.y);
  seam.max.x = larger(seam.max.x, other.max.x);
  seam.max.y = larger(seam.max.y, other.max.y);
}

// Only the axis and the centre line are compared, not the position along the seam. The first match
// takes the rectangle: centres at 200 and 200.5 merge, 200 and 201 stay apart.
void collect(std::vector<GroupSeam>& seams, SeamAxis axis, const Rect& rect) {
  const auto centre = [axis](const Rect& r) {
    return axis == SeamAxis::vertical ? (r.min.x + r.max.x) * 0.5f : (r.min.y + r.max.y) * 0.5f;
  };
  for (GroupSeam& seam : seams) {
    if (seam.axis == axis && std::fabs(centre(seam.rect) - centre(rect)) < 1.0f) {
      widen(seam.rect, rect);
      return;
    }
  }
  seams.push_back(GroupSeam{axis, rect});
}

}  // namespace

std::vector<GroupSeam> collect_group_seams(std::span<const Rect> panels, float outer_padding) {
  std::vector<GroupSeam> seams;
  const float reach = 2.0f * outer_padding;
  for (const Rect& p : panels) {
    for (const Rect& q : panels) {
      // The gap is signed, so a pair counts only in the visit where q lies to the right of p, and
      // a panel met with itself gives minus its own width and drops out. With a padding of 3, gaps
      // above 0 and up to 6 points qualify.
      const float gap_x = q.min.x - p.max.x;
      if (gap_x > 0.0f && gap_x <= reach) {
        const float top = larger(p.min.y, q.min.y);
        const float bottom = smaller(p.max.y, q.max.y);
        // The seam spans just the stretch where both panels face each other: heights 0 to 100 and
        // 40 to 200 give 40 to 100. Panels that meet only corner to corner give none.
        if (bottom > top) collect(seams, SeamAxis::vertical, Rect{ImVec2(p.max.x, top), ImVec2(q.min.x, bottom)});
      }
      const float gap_y = q.min.y - p.max.y;
      if (gap_y > 0.0f && gap_y <= reach) {
        const float left = larger(p.min.x, q.min.x);
        const float right = smaller(p.max.x, q.max.x);
        if (right > left) collect(seams, SeamAxis::horizontal, Rect{ImVec2(left, p.max.y), ImVec2(right, q.min.y)});
      }
    }
  }
  return seams;
}

Rect seam_zone(const GroupSeam& seam) {
  Rect zone = seam.rect;
  if (seam.axis == SeamAxis::vertical) {
    zone.min.x -= 4.0f;
    zone.max.x += 4.0f;
  } else {
    zone.min.y -= 4.0f;
    zone.max.y += 4.0f;
  }
  return zone;
}

bool seam_active(const GroupSeam& seam, const SeamPointer& pointer) {
  const Rect zone = seam_zone(seam);
  if (pointer.position && zone.contains(*pointer.position)) return true;
  // Keeps the handle active when a drag that began in the zone takes the pointer out of it. The
  // zone follows the current panels, so once the seam has moved away from the press point, the
  // position test above has to hold instead.
  return pointer.primary_held && pointer.press_origin && zone.contains(*pointer.press_origin);
}

std::optional<float> seam_handle_length(const GroupSeam& seam, float t) {
  const float along = seam.axis == SeamAxis::vertical ? seam.rect.height() : seam.rect.width();
  // Grows from 32 to 56 points but leaves 4 points free at either end: a seam 50 points long goes
  // from 32 to 42.
  const float length = smaller(32.0f + 24.0f * t, along - 8.0f);
  if (!(length > 0.0f)) return std::nullopt;
  return length;
}

Rect seam_handle_rect(const GroupSeam& seam, float length) {
  const ImVec2 c = seam.rect.centre();
  if (seam.axis == SeamAxis::vertical)
    return Rect{ImVec2(c.x - 2.0f, c.y - length * 0.5f), ImVec2(c.x + 2.0f, c.y + length * 0.5f)};
  return Rect{ImVec2(c.x - length * 0.5f, c.y - 2.0f), ImVec2(c.x + length * 0.5f, c.y + 2.0f)};
}

ImGuiID seam_animation_id(const GroupSeam& seam) {
  const ImVec2 c = seam.rect.centre();
  const float sum = c.x + c.y;
  std::int64_t whole = 0;
  // Converting NaN or an out-of-range float to an integer is undefined, so those cases are settled
  // before the cast. The int32 maximum becomes 2^31 as a float, which is why the comparison
  // includes equality.
  if (std::isnan(sum)) {
    whole = 0;
  } else if (sum >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    whole = std::numeric_limits<std::int32_t>::max();
  } else if (sum <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
    whole = std::numeric_limits<std::int32_t>::min();
  } else {
    whole = static_cast<std::int64_t>(sum);  // truncation
  }
  // The axis keeps a vertical and a horizontal seam apart when their centres have the same sum. A
  // centre at (100.5, 200.7) gives 301.
  const std::int32_t key[2] = {static_cast<std::int32_t>(seam.axis), static_cast<std::int32_t>(whole)};
  return ImHashData(key, sizeof key, ImHashStr("group-seam"));
}

Rgba seam_handle_colour(const SeamColours& colours, float t) { return mixed(t, colours.accent, 1.0f - t, colours.base); }

void draw_group_seams(ImDrawList& painter, std::span<const Rect> panels, float outer_padding,
                      const SeamColours& colours, const SeamPointer& pointer) {
  for (const GroupSeam& seam : collect_group_seams(panels, outer_padding)) {
    // Runs before the check for room, so the animation is also updated for a seam too short to
    // show a handle.
    const float t = animated_flag(seam_animation_id(seam), seam_active(seam, pointer), seam_animation_seconds);
    const std::optional<float> length = seam_handle_length(seam, t);
    if (!length) continue;
    const Rect handle = seam_handle_rect(seam, *length);
    painter.AddRectFilled(handle.min, handle.max, packed(seam_handle_colour(colours, t)), 2.0f);
  }
}

SeamPointer current_seam_pointer() {
  const ImGuiIO& io = ImGui::GetIO();
  SeamPointer pointer;
  // ImGui marks an absent mouse with an invalid position; leaving the optional empty keeps that
  // value out of the zone tests.
  if (ImGui::IsMousePosValid(&io.MousePos)) pointer.position = io.MousePos;
  pointer.primary_held = io.MouseDown[ImGuiMouseButton_Left];
  // ImGui keeps the last click position after the release, so it counts as a press origin only
  // while the button is down.
  if (pointer.primary_held && ImGui::IsMousePosValid(&io.MouseClickedPos[ImGuiMouseButton_Left]))
    pointer.press_origin = io.MouseClickedPos[ImGuiMouseButton_Left];
  return pointer;
}

}  // namespace tavelu::ui::dock
