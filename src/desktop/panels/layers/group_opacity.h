#pragma once
// The group opacity edit across frames: a drag or a typed number becomes
// one "group.set" when the user lets go, stamped with the revision the
// edit began at; returning to the start value sends nothing.

#include <cstdint>
#include <optional>

#include "desktop/panels/layers/group_operations.h"

namespace tavelu::desktop {

struct GroupOpacityFrame {
  // A control is dragged or pressed, or a button is down over one.
  bool engaged = false;
  // A control changed the value in this frame.
  bool changed = false;
  // A drag of either control stopped in this frame.
  bool drag_stopped = false;
  // Any pointer button is down.
  bool pointer_down = false;
  float value = 1.0f;  // the value after the controls
  float group_opacity = 1.0f;
  std::uint64_t revision = 0;
  std::uint64_t generation = 0;
};

struct GroupOpacityStep {
  // The draft to keep, none to remove it.
  std::optional<GroupOpacityDraft> draft;
  // The opacity to send with the draft's revision.
  std::optional<float> send;
};

// One frame of the edit over the stored draft (none when there is none).
// A stale draft is the caller's: it shows the reset notice instead.
GroupOpacityStep step_group_opacity(std::optional<GroupOpacityDraft> draft, const GroupOpacityFrame& frame);

bool group_opacity_draft_stale(const GroupOpacityDraft& draft, std::uint64_t revision, std::uint64_t generation);

}  // namespace tavelu::desktop
