#pragma once
// Undo and redo of a stroke in the desktop Liquify dialog: the field is
// rebuilt on the "liquify-history" thread, which receives it and a copy of
// the steps and shares only a cancel flag; the frame looks, without
// blocking, whether it has finished and then takes its result back.

#include <string_view>

#include "common/result.h"
#include "engine/liquify/liquify_draft.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::string_view liquify_replay_thread_name = "liquify-history";

// Starts the replay of the stroke below the cursor (undo) or at it (redo);
// false when none can start now, or when no thread could be started (the
// field went with the job, so the draft is failed then).
bool start_liquify_replay(const PaintingSession& session, engine::LiquifyDraft& draft,
                          engine::LiquifyReplayDirection direction);

enum class LiquifyReplayState : std::uint8_t { idle, running, applied, abandoned };

// idle: no replay; running: not finished yet; applied: the field is back and
// the stroke undone or redone; abandoned: the document changed meanwhile or
// a contact began, so the replay was let go and the draft is stale. A replay
// that failed leaves the draft failed and answers its message ("liquify").
Result<LiquifyReplayState> poll_liquify_replay(const PaintingSession& session, engine::LiquifyDraft& draft);

}  // namespace tavelu::application
