#pragma once
// Stand-in for the replay archive loader until it is built: an embedded
// replay cannot be loaded yet, and a save seals none (its project carries a
// replay length of 0). The archive loader and sealing replace this file.

#include <cstdint>
#include <memory>
#include <span>

#include "application/replay/replay_recorder.h"
#include "common/result.h"

namespace tavelu::application {

// {"not_implemented", "Loading a project's embedded replay is not implemented yet"}.
Result<std::unique_ptr<ReplayRecorder>> load_project_replay(std::span<const std::uint8_t> archive);

}  // namespace tavelu::application
