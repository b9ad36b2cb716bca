#pragma once
// Every group action the desktop sends for the Layers panel: run against
// the document (the current revision unless the request carries one), a
// failure on the status line, and after a success the panel's state kept
// in step (a new group made active, a vanished one cleared, the receiving
// group expanded, the inspector's stale drafts dropped).

#include <cstdint>
#include <string>

#include "common/action.h"

namespace tavelu::desktop {

struct App;

// Whether the action succeeded.
bool run_group_action(App& app, Action request);

// The inspector's drafts the group operations keep in step; the group
// inspector fills them in.
struct GroupNameDraft {
  std::string text;
  // The composition generation when the draft began.
  std::uint64_t generation = 0;
};
enum class OpacityDraftState : std::uint8_t { pending, applied };
struct GroupOpacityDraft {
  float opacity = 1.0f;
  std::uint64_t revision = 0;
  std::uint64_t generation = 0;
  // A pointer is still engaged on the slider or the field.
  bool adjusting = false;
  OpacityDraftState state = OpacityDraftState::pending;
};

}  // namespace tavelu::desktop
