/*
 * Refuses an archive with the same not_implemented error whatever its bytes are, without reading
 * them.
 */
#include "application/files/project_replay_seam.h"

namespace tavelu::application {

Result<std::unique_ptr<ReplayRecorder>> load_project_replay(std::span<const std::uint8_t>) {
  return fail(new_action_error("not_implemented", "Loading a project's embedded replay is not implemented yet"));
}

}  // namespace tavelu::application
