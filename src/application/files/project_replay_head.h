#pragma once
// The replay an opened project embeds, as a recorder that records on from
// the document read with it.

#include <memory>

#include "application/files/project_reader.h"
#include "application/replay/replay_recorder.h"
#include "common/result.h"

namespace tavelu::application {

// Takes the saved replay out of the opened document: none gives no
// recorder; more than 2^30 bytes "replay_limit" ("Oversized project
// replay"); an archive that does not load its loader's error; a document
// that is not the archive's head state "replay_integrity" ("Saved document
// does not match its replay head").
Result<std::unique_ptr<ReplayRecorder>> verify_saved_replay_head(OpenedDocument& opened);

}  // namespace tavelu::application
