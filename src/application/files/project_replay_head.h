#pragma once
// The replay an opened project embeds, as a recorder that records on from
// the document read with it.

#include <memory>
#include <optional>

#include "application/files/project_reader.h"
#include "application/replay/replay_recorder.h"
#include "common/result.h"

namespace tavelu::application {

// What an opened project's replay became: its recorder (none without a
// replay), or, when the archive's own records refuse it, no recorder and
// the refusal.
struct SavedReplay {
  std::unique_ptr<ReplayRecorder> recorder;
  std::optional<ActionError> damage;
};

// Takes the saved replay out of the opened document: none gives no
// recorder; more than 2^30 bytes "replay_limit" ("Oversized project
// replay"); an empty one (a version 3 file with a replay length of 0) the
// archive reader's refusal; an archive whose records do not check out is
// left out, the pixels and metadata standing on their own records; a
// document that is not the archive's head state "replay_integrity" ("Saved
// document does not match its replay head"), since then the layers are what
// differs from a sound replay.
Result<SavedReplay> verify_saved_replay_head(OpenedDocument& opened);

}  // namespace tavelu::application
