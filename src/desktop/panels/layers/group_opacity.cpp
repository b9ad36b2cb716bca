/*
 * Advances the opacity edit by one frame without holding state: the caller passes the stored draft
 * in and stores or removes what comes back. While a control is held the value only collects in the
 * draft; letting go runs apply_check, which sends it or drops the draft.
 */
#include "desktop/panels/layers/group_opacity.h"

#include <cmath>

namespace tavelu::desktop {

namespace {

GroupOpacityStep apply_check(GroupOpacityDraft draft, float value, float group_opacity) {
  // Compared in steps of 1/255: 0.5 gives 127.5, rounded to 128, and 0.502 also gives 128, so
  // nothing is sent and the draft is removed.
  if (std::lround(value * 255.0f) == std::lround(group_opacity * 255.0f)) return {};
  draft.opacity = value;
  draft.adjusting = false;
  draft.state = OpacityDraftState::applied;
  return {draft, value};
}

}  // namespace

bool group_opacity_draft_stale(const GroupOpacityDraft& draft, std::uint64_t revision, std::uint64_t generation) {
  return draft.revision != revision || draft.generation != generation;
}

GroupOpacityStep step_group_opacity(std::optional<GroupOpacityDraft> draft, const GroupOpacityFrame& frame) {
  const bool had_draft = draft.has_value();
  // Typed input has no pointer down: unless a control reports a stop, the frame that starts the
  // draft counts as held and the next one as let go, which sends the value.
  const bool held = frame.drag_stopped ? false : (had_draft && draft->adjusting) ? frame.pointer_down : true;
  if ((frame.engaged || frame.changed) && !draft)
    draft = GroupOpacityDraft{frame.group_opacity, frame.revision, frame.generation, false, OpacityDraftState::pending};
  if (!draft) return {};
  GroupOpacityDraft next = *draft;
  if (frame.changed) {
    if (frame.engaged && held) {
      next.opacity = frame.value;
      next.adjusting = true;
      next.state = OpacityDraftState::pending;
      return {next, std::nullopt};
    }
    return apply_check(next, frame.value, frame.group_opacity);
  }
  if (frame.engaged && held) {
    next.adjusting = true;
    return {next, std::nullopt};
  }
  if (!held) {
    // Only a pending draft is sent, so an applied one cannot go out twice.
    if (next.state == OpacityDraftState::pending) return apply_check(next, next.opacity, frame.group_opacity);
    next.adjusting = false;
    return {next, std::nullopt};
  }
  // Not engaged, nothing changed, still held: the draft rests.
  next.adjusting = false;
  return {next, std::nullopt};
}

}  // namespace tavelu::desktop
